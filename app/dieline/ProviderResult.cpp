/*
 * Builds failure results and converts UTF-8 text; passing the byte count keeps text after an
 * embedded null character.
 */
#include "app/dieline/ProviderResult.h"

#include "app/common/Result.h"

namespace aux {

std::shared_ptr<Result> makeResult(
    const QString &title, const QString &description, int code, const QString &url)
{
    return std::make_shared<Result>(code, title, description, url);
}

} // namespace aux

QString qstringFromStdString(const std::string &text)
{
    return QString::fromUtf8(text.data(), static_cast<int>(text.size()));
}
