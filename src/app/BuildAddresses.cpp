#include "app/BuildAddresses.h"

// The definitions are given to this file alone, so that changing an address
// rebuilds one file.
namespace BuildAddresses {

QString updateCheck()
{
    return QStringLiteral(BRINDLE_UPDATE_URL);
}

QString download()
{
    return QStringLiteral(BRINDLE_DOWNLOAD_URL);
}

QString homepage()
{
    return QStringLiteral(BRINDLE_HOMEPAGE_URL);
}

QString tutorial()
{
    return QStringLiteral(BRINDLE_TUTORIAL_URL);
}

QString issues()
{
    return QStringLiteral(BRINDLE_ISSUES_URL);
}

} // namespace BuildAddresses
