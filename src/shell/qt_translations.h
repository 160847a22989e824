#pragma once
// Qt's own dialogs (the folder browser) speak Portuguese (Brazil) like the
// wizard, whatever the user's locale. The wizard's texts are its own and
// are not translated.
class QTranslator;

// Installs Qt's translations into the running application. Returns the
// installed translator, or nullptr after a warning on standard error when
// they are not there.
QTranslator* InstallQtTranslations();
