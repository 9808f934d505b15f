#pragma once

#include "app/common/Result.h"

#include <QString>

#include <memory>
#include <string>

namespace aux {

// A failure result for a provider's callback: not ok, with these texts and code (the
// providers pass 0 and an empty url).
std::shared_ptr<Result> makeResult(
    const QString &title, const QString &description, int code = 0, const QString &url = QString());

} // namespace aux

// An exception's UTF-8 text (`what()`) as a string for a result's description.
QString qstringFromStdString(const std::string &text);
