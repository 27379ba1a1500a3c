#include "model/TextPlaceholders.h"

#include "util/GlobalFuncs.h"

namespace TextPlaceholders {

QString textWithFormated(const QString &text)
{
    if (text.isNull())
        return text;
    QString result = text;
    if (result.contains(dateMedium))
        result.replace(dateMedium, GlobalFuncs::currentDate(GlobalFuncs::MediumStyle));
    if (result.contains(dateLong))
        result.replace(dateLong, GlobalFuncs::currentDate(GlobalFuncs::LongStyle));
    return result;
}

} // namespace TextPlaceholders
