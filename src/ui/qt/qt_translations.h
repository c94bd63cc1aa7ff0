#pragma once
// Qt's own texts (file dialogs, print preview, context menus, the buttons of
// message boxes) in Portuguese: the translations Qt ships for itself
// (Debian: qt6-translations-l10n), installed once per application object.
class QCoreApplication;

namespace ui::qt {

// Installs qtbase_pt_BR into the application; true when it is in place
// (installed now or before), false when the file is missing, so Qt's texts
// stay English.
bool instalarTraducoesQt(QCoreApplication& app);

} // namespace ui::qt
