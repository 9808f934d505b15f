#pragma once

#include <QString>

#include <cstdint>
#include <stdexcept>

// The exception family of the application's own code. Every member keeps its message as a
// QString for dialogs and error reports (`message()`) and hands the UTF-8 form of the same
// text to std::runtime_error, so code that only knows std::exception still reads it through
// `what()`. Thrown by value and caught by reference; any thread.
class Exception : public std::runtime_error
{
public:
    explicit Exception(const QString &message);
    ~Exception() override;

    virtual QString message() const;

private:
    QString m_message;
};

class ExporterException : public Exception
{
public:
    explicit ExporterException(const QString &message);
    ~ExporterException() override;
};

class LoadingException : public Exception
{
public:
    explicit LoadingException(const QString &message);
    ~LoadingException() override;
};

// A drawing too complex for any fold engine, refused while its file is read.
class TooComplexException : public LoadingException
{
public:
    explicit TooComplexException(const QString &message);
    ~TooComplexException() override;
};

class SavingException : public Exception
{
public:
    explicit SavingException(const QString &message);
    ~SavingException() override;
};

class CastException : public Exception
{
public:
    explicit CastException(const QString &message);
    ~CastException() override;
};

class ImageFormatException : public Exception
{
public:
    explicit ImageFormatException(const QString &message);
    ~ImageFormatException() override;
};

class UnsupportedFormatException : public Exception
{
public:
    explicit UnsupportedFormatException(const QString &message);
    ~UnsupportedFormatException() override;
};

class LogicException : public Exception
{
public:
    explicit LogicException(const QString &message);
    ~LogicException() override;
};

// Message "<message>\nFile: <file name>"; the file name also stays available on its own.
class FileException : public Exception
{
public:
    FileException(const QString &fileName, const QString &message);
    ~FileException() override;

    virtual QString fileName() const;

private:
    QString m_fileName;
};

class FactoryException : public Exception
{
public:
    explicit FactoryException(const QString &typeName);
    ~FactoryException() override;
};

class ObjectLoadingException : public LoadingException
{
public:
    ObjectLoadingException(const QString &objectName, const QString &details);
    ~ObjectLoadingException() override;
};

// Takes the method first but names the parameter first in its message.
class InvalidParameterException : public Exception
{
public:
    InvalidParameterException(
        const QString &method, const QString &parameter, const QString &details);
    ~InvalidParameterException() override;
};

class OutOfMemoryException : public Exception
{
public:
    OutOfMemoryException(const QString &message, std::uint64_t byteCount);
    ~OutOfMemoryException() override;
};

// Thrown by the start-up single-instance check; the program entry ends the process with
// `code`: 1 when the running instance took the file argument, 2 when it did not answer.
class SecondInstanceException : public Exception
{
public:
    explicit SecondInstanceException(int exitCode);
    ~SecondInstanceException() override;

    int code;
};
