#include "shell/program.h"

#include <QApplication>

#include "install/dm_instala_zeb.h"
#include "shell/classic_look.h"
#include "shell/frm_instala.h"

int RunInstaller(int argc, char** argv) {
  QApplication application(argc, argv);
  UseClassicLook();
  TfrmInstala frmInstala;
  TdmInstalaZEB dataModule;
  dmInstalaZEB = &dataModule;
  // Closing the wizard ends the program once the running handler returns,
  // whether or not the window was ever shown.
  QObject::connect(&frmInstala, &TfrmInstala::Closed, &application, &QCoreApplication::quit,
                   Qt::QueuedConnection);
  frmInstala.show();
  application.exec();
  dmInstalaZEB = nullptr;
  return 0;
}
