#pragma once
// The Simplified Chinese texts, shown when the user's interface language is
// Chinese; every other language keeps the English texts.

class QLocale;

// Call right after the application object is made, before any window or
// function group: group titles (and with them the groups' folders) are read
// once. Installs the embedded Chinese translation, owned by the application,
// when the locale's interface language is Chinese of any script or country
// (there is no Traditional set). Returns 1 when the translation is installed
// (also when it already was), 0 otherwise.
int InstallTranslations(const QLocale& locale);
