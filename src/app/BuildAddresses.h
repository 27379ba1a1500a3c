// The web pages this build links to, as it was configured (the
// BRINDLE_*_URL cache settings); an empty address means the build has no
// such page, and the command that would open it is left out.
#pragma once

#include <QString>

namespace BuildAddresses {

// The version document the update check reads; empty builds without the
// update check.
QString updateCheck();
// Where a newer version is downloaded.
QString download();
// The project's home page, named when the update check fails.
QString homepage();
QString tutorial();
// Where a user reports a problem.
QString issues();

} // namespace BuildAddresses
