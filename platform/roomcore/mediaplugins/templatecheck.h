// A template folder looked over before the beauty engine gets it: the engine takes a
// description whose template files are missing and then renders an empty timeline, so the
// host refuses such a folder itself, with the reason.
#pragma once

#include <QString>

#include <functional>

// Whether the engine's catalogue has an effect of that GUID.
using KnownEffect = std::function<bool(const QString &guid)>;

// true when folder's description (descriptionFile) is a JSON object and every template file
// its segments name ("segs": [{"p": name}]) is there, inside the folder, names no file
// outside the folder (an absolute path or one through "..") and only effects the catalogue
// knows (when known is given) (files stored plain, "decode": 0; a scrambled one is the
// engine's to read); else false with the reason in error.
// detectFlags takes the description's "detect" (non-zero: its effects are drawn on faces).
bool checkTemplateFolder(const QString &folder, const QString &descriptionFile,
                         const KnownEffect &known, int *detectFlags, QString *error);
