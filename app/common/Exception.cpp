/*
 * Builds the message of each exception type and passes it down the constructor chain to Exception,
 * which keeps it as a QString and gives std::runtime_error a UTF-8 copy. Types with a template
 * fill it in before the base is constructed, so message() and what() hold the same finished text.
 * Catching LoadingException also catches TooComplexException and ObjectLoadingException, so a
 * handler for one of those has to stand before it.
 */
#include "app/common/Exception.h"

// The templates are filled in one pass (the multi-argument QString::arg), so a '%' followed
// by digits inside an argument, as in a URL-encoded file name, stays as it was instead of
// being taken for a placeholder by a later substitution.

Exception::Exception(const QString &message)
    : std::runtime_error(message.toUtf8().toStdString())
    , m_message(message)
{ }

Exception::~Exception() = default;

// Returns the stored text instead of decoding what(), which as a C string would end at the first
// zero character.
QString Exception::message() const { return m_message; }

ExporterException::ExporterException(const QString &message)
    : Exception(message)
{ }
ExporterException::~ExporterException() = default;

LoadingException::LoadingException(const QString &message)
    : Exception(message)
{ }
LoadingException::~LoadingException() = default;

TooComplexException::TooComplexException(const QString &message)
    : LoadingException(message)
{ }
TooComplexException::~TooComplexException() = default;

SavingException::SavingException(const QString &message)
    : Exception(message)
{ }
SavingException::~SavingException() = default;

CastException::CastException(const QString &message)
    : Exception(message)
{ }
CastException::~CastException() = default;

ImageFormatException::ImageFormatException(const QString &message)
    : Exception(message)
{ }
ImageFormatException::~ImageFormatException() = default;

UnsupportedFormatException::UnsupportedFormatException(const QString &message)
    : Exception(message)
{ }
UnsupportedFormatException::~UnsupportedFormatException() = default;

LogicException::LogicException(const QString &message)
    : Exception(message)
{ }
LogicException::~LogicException() = default;

FileException::FileException(const QString &fileName, const QString &message)
    : Exception(QStringLiteral("%1\nFile: %2").arg(message, fileName))
    , m_fileName(fileName)
{ }

FileException::~FileException() = default;

QString FileException::fileName() const { return m_fileName; }

FactoryException::FactoryException(const QString &typeName)
    : Exception(QStringLiteral("Can't create object of type %1").arg(typeName))
{ }

FactoryException::~FactoryException() = default;

ObjectLoadingException::ObjectLoadingException(const QString &objectName, const QString &details)
    : LoadingException(QStringLiteral("Error loading object '%1':\n%2").arg(objectName, details))
{ }

ObjectLoadingException::~ObjectLoadingException() = default;

// With method "load", parameter "path" and details "empty" the first line reads "Invalid parameter
// 'path' passed to method 'load':" and the second "empty". The arguments are swapped in the call
// to arg, not in the template.
InvalidParameterException::InvalidParameterException(
    const QString &method, const QString &parameter, const QString &details)
    : Exception(QStringLiteral("Invalid parameter '%1' passed to method '%2':\n%3")
                    .arg(parameter, method, details))
{ }

InvalidParameterException::~InvalidParameterException() = default;

// The count becomes a string first because the multi-argument arg takes strings only; a chained
// arg for the number would scan the inserted message for placeholders.
OutOfMemoryException::OutOfMemoryException(const QString &message, std::uint64_t byteCount)
    : Exception(QStringLiteral("%1\nAttempted to allocate %2 bytes")
                    .arg(message, QString::number(quint64(byteCount))))
{ }

OutOfMemoryException::~OutOfMemoryException() = default;

// The message is empty, so what() gives an empty string and a handler has to go by the code.
SecondInstanceException::SecondInstanceException(int exitCode)
    : Exception(QString())
    , code(exitCode)
{ }

SecondInstanceException::~SecondInstanceException() = default;
