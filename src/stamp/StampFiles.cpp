#include "stamp/StampFiles.h"

#include "platform/PrivateTempFolder.h"

namespace StampFiles {

QString textStampPath()
{
    return PrivateTempFolder::filePath(QStringLiteral("tstamp.pdf"));
}
QString imageStampPath()
{
    return PrivateTempFolder::filePath(QStringLiteral("istamp.pdf"));
}
QString normalisedInputPath()
{
    return PrivateTempFolder::filePath(QStringLiteral(".brindlenewinput.pdf"));
}
QString intermediatePath()
{
    return PrivateTempFolder::filePath(QStringLiteral(".brindle.pdf"));
}

} // namespace StampFiles
