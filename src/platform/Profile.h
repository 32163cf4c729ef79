#pragma once
// The application's profile: the settings kept between runs (the look, the
// recent files, the window layout). They live under the profile key
// "Local AppWizard-Generated Applications" and the application's title.

#include <QSettings>
#include <QString>
#include <memory>

inline const QString ProfileOrganization = QStringLiteral("Local AppWizard-Generated Applications");
inline const QString ProfileApplication = QStringLiteral("Imagiscopia");

// The profile, opened afresh (QSettings writes back when it goes).
std::unique_ptr<QSettings> OpenProfile();
// Keeps the profile in this file (INI format) instead of the user's
// configuration; an empty path restores the default. Tests use it.
void SetProfileFile(const QString& path);

// The profile's integer and text values, with defaults when absent.
int GetProfileInt(const QString& key, int defaultValue);
void WriteProfileInt(const QString& key, int value);
