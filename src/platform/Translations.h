#pragma once

// The program's texts and Qt's own in the user's language.
namespace Translations {

// Installs, on the running application, the translations of Brindle (from
// share/brindle/translations/) and of Qt's own dialogs and buttons for the
// user's languages (QLocale::uiLanguages: LANGUAGE, then LC_ALL,
// LC_MESSAGES and LANG). A language without a translation stays English.
void install();

} // namespace Translations
