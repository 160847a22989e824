/*
 * Builds the three-page wizard window and implements the wizard operations that the install work
 * calls through IWizardOps. The constructor lays out the window and builds each page's controls.
 * It then chains the Tab order, routes every button click through RunGuarded, registers the
 * keep-alive hook and runs FormCreate, which hides the tabs and shows page 1. Pages change only in
 * the click handlers, through ShowPage. Two flags shape closing: closing_ lets the wizard's own
 * close through without a question, and installing_ stops the other closes from asking while an
 * installation runs.
 */
#include "shell/frm_instala.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTabWidget>

#include "install/install_procedure.h"
#include "install/staging_overlap.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/keep_alive.h"
#include "product_version.h"
#include "session/dialogs.h"
#include "session/install_state.h"
#include "shell/animation.h"
#include "shell/bit_btn.h"
#include "shell/directory_edit.h"
#include "shell/event_guard.h"
#include "shell/install_folder_text.h"
#include "shell/page_control.h"
#include "shell/radio_group.h"
#include "shell/wizard_widgets.h"

using namespace wizard_layout;

// Resources of a static library are registered by hand, once (outside any
// namespace, as the macro requires).
static void LoadWizardResources() {
  // A function-local static is initialised only once, so a second form construction does not
  // register the resources again; the lambda exists only to run the macro.
  static const bool loaded = [] {
    Q_INIT_RESOURCE(wizard);
    return true;
  }();
  (void)loaded;
}

namespace {

// Each page's object name is also what the session log prints when that page is shown.
QWidget* MakePage(QTabWidget* pages, const char* name) {
  auto* page = new QWidget(pages);
  page->setObjectName(QString::fromLatin1(name));
  pages->addTab(page, QString::fromLatin1(name));
  return page;
}

// The same heading on every page, each page with its own labels.
void AddHeading(QWidget* page, QLabel*& abbreviation, QLabel*& title, QLabel*& version, QLabel*& subtitle,
                QLabel*& logo) {
  abbreviation = MakeLabel(page, kAbbreviation);
  title = MakeLabel(page, kTitle);
  version = MakeLabel(page, kVersion);
  subtitle = MakeLabel(page, kSubtitle);
  logo = MakeLogo(page);
}

// Long work runs on this thread: let the window repaint and the animation
// move, but keep the user's input for later.
void KeepWindowAlive() { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }

}  // namespace

// startFolder_ is captured before anything else runs, so relative folders resolve against the
// folder the program started in. The order of the later steps matters: SetTabOrder and
// ConnectHandlers need every button built, and FormCreate needs the pages and the version labels.
TfrmInstala::TfrmInstala(QWidget* parent) : QWidget(parent), startFolder_(platform::GetCurrentDir()) {
  LoadWizardResources();
  SetUpWindow();
  BuildInicio();
  BuildDiretorio();
  BuildInstala();
  SetTabOrder();
  ConnectHandlers();
  // Hands KeepWindowAlive to the platform layer as its keep-alive hook.
  platform::SetKeepAliveHook(KeepWindowAlive);
  FormCreate();
}

void TfrmInstala::SetUpWindow() {
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setWindowTitle(QString::fromUtf8(kCaption));
  setFixedSize(kClientWidth, kClientHeight);
  setPalette(QPalette(QColor(QString::fromLatin1(kColour))));
  setAutoFillBackground(true);
  setFont(MakeFont(kFormFont));
  // When there is no primary screen, the window keeps the position Qt gives it.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    move(screen->geometry().center() - rect().center());
  }
  // The page control covers the whole client area; its tabs sit at the bottom, but FormCreate
  // hides all of them.
  pgcInstala = new TPageControl(this);
  pgcInstala->setTabPosition(QTabWidget::South);
  pgcInstala->setFocusPolicy(Qt::NoFocus);
  pgcInstala->setGeometry(rect());
  tbsInicio = MakePage(pgcInstala, "tbsInicio");
  tbsDiretorio = MakePage(pgcInstala, "tbsDiretorio");
  tbsInstala = MakePage(pgcInstala, "tbsInstala");
}

void TfrmInstala::BuildInicio() {
  AddHeading(tbsInicio, Label6, Label5, Label10, Label4, Image3);
  tpinstal =
      new TRadioGroup(QString::fromUtf8(kTypeCaption),
                      {QString::fromUtf8(kTypeItems[0]), QString::fromUtf8(kTypeItems[1])}, 2, tbsInicio);
  PlaceAt(tpinstal, kTypeBox);
  // Preselecting item 0 also gives it the group's Tab stop, through the toggled handler in
  // TRadioGroup.
  tpinstal->SetItemIndex(0);
  BitBtn3 = MakeButton(tbsInicio, kBitBtn3);
  BitBtn1 = MakeButton(tbsInicio, kBitBtn1);
  BitBtn3->setDefault(true);
}

void TfrmInstala::BuildDiretorio() {
  AddHeading(tbsDiretorio, Label3, Label2, Label11, Label1, Image2);
  GroupBox1 = new QGroupBox(QString::fromUtf8(kFolderCaption), tbsDiretorio);
  GroupBox1->setFont(MakeFont(kFolderFont));
  PlaceAt(GroupBox1, kFolderBox);
  diredInstZEB = new TDirectoryEdit(GroupBox1);
  PlaceAt(diredInstZEB, kFolderEdit);
  // The edit starts with the default folder, so InitialDir only matters if the user clears the
  // text before browsing.
  diredInstZEB->SetText(DefaultInstallFolder());
  diredInstZEB->InitialDir = DefaultBrowseFolder();
  // ClickFocus keeps the folder edit out of the Tab chain built in SetTabOrder.
  diredInstZEB->Editor()->setFocusPolicy(Qt::ClickFocus);
  BitBtn8 = MakeButton(tbsDiretorio, kBitBtn8);
  // BitBtn8 is built and linked into the Tab chain but stays hidden, so page 2 offers no way back
  // to page 1.
  BitBtn8->setVisible(false);
  BitBtn4 = MakeButton(tbsDiretorio, kBitBtn4);
  BitBtn2 = MakeButton(tbsDiretorio, kBitBtn2);
  BitBtn4->setDefault(true);
}

void TfrmInstala::BuildInstala() {
  AddHeading(tbsInstala, Label9, Label8, Label13, Label7, Image1);
  anmIntala = new TAnimate(tbsInstala);
  PlaceAt(anmIntala, kAnimation);
  // The animation and the message stay hidden until SetBusy and ShowInstallingMessage reveal them
  // during the installation.
  anmIntala->setVisible(false);
  lblMsgInstala = MakeLabel(tbsInstala, kInstallingMessage);
  lblMsgInstala->setVisible(false);
  BitBtn7 = MakeButton(tbsInstala, kBitBtn7);
  BitBtn6 = MakeButton(tbsInstala, kBitBtn6);
  BitBtn5 = MakeButton(tbsInstala, kBitBtn5);
  BitBtn6->setDefault(true);
}

void TfrmInstala::SetTabOrder() {
  // The chain runs through all three pages in page order. Qt skips hidden widgets, and the
  // controls of pages not shown count as hidden, so Tab only visits the current page. Both radio
  // items are listed, but only the checked one accepts Tab focus.
  QWidget* const chain[] = {BitBtn3, BitBtn1, tpinstal->Item(0), tpinstal->Item(1), BitBtn8,
                            BitBtn4, BitBtn2, BitBtn7,           BitBtn6,           BitBtn5};
  // Links each entry to the next one: ten widgets give nine setTabOrder calls.
  for (size_t i = 1; i < std::size(chain); ++i) setTabOrder(chain[i - 1], chain[i]);
}

// Every click goes through RunGuarded, so an exception from a handler ends in an error box and
// leaves the window usable.
void TfrmInstala::ConnectClick(TBitBtn* button, void (TfrmInstala::*handler)()) {
  connect(button, &QPushButton::clicked, this,
          [this, handler] { RunGuarded([this, handler] { (this->*handler)(); }); });
}

void TfrmInstala::ConnectHandlers() {
  ConnectClick(BitBtn1, &TfrmInstala::BitBtn1Click);
  ConnectClick(BitBtn2, &TfrmInstala::BitBtn2Click);
  ConnectClick(BitBtn3, &TfrmInstala::BitBtn3Click);
  ConnectClick(BitBtn4, &TfrmInstala::BitBtn4Click);
  ConnectClick(BitBtn5, &TfrmInstala::BitBtn5Click);
  ConnectClick(BitBtn6, &TfrmInstala::BitBtn6Click);
  ConnectClick(BitBtn7, &TfrmInstala::BitBtn7Click);
  ConnectClick(BitBtn8, &TfrmInstala::BitBtn8Click);
}

void TfrmInstala::FormCreate() {
  InstallState.ProductVersion = kProductVersion;
  for (QLabel* version : {Label13, Label11, Label10}) {
    version->setText(QString::fromLatin1(kProductVersion));
    // adjustSize makes each label fit the version text just set.
    version->adjustSize();
  }
  for (QWidget* page : {tbsInicio, tbsDiretorio, tbsInstala}) {
    // With every tab hidden, the pages can only be reached through ShowPage.
    pgcInstala->setTabVisible(pgcInstala->indexOf(page), false);
  }
  pgcInstala->setCurrentWidget(tbsInicio);
  InstallState.TempFolder = platform::GetTempFolder();
}

// Wizard operations.

void TfrmInstala::CloseWizard() {
  // The flag must be set before close(), because closeEvent checks it to accept the close without
  // asking.
  closing_ = true;
  close();
}

// Any other close comes from the window manager (its close button, Alt+F4):
// it asks as "Cancelar" does, but not while an installation runs. Qt
// ignores a close started inside this handler, so the question comes
// right after it.
void TfrmInstala::closeEvent(QCloseEvent* event) {
  // Only the wizard's own close gets here; Closed lets the program quit once the running handler
  // returns.
  if (closing_) {
    event->accept();
    emit Closed();
    return;
  }
  // Every other close is refused. Any question is queued so that it runs after this handler
  // returns, and a Yes to it goes through CloseWizard.
  event->ignore();
  // While installing_ is set, the close is ignored with no question.
  if (!installing_) {
    QMetaObject::invokeMethod(
        this, [this] { RunGuarded([this] { ConfirmCancel(); }); }, Qt::QueuedConnection);
  }
}

void TfrmInstala::AbortWizard(const std::string& message) {
  // The message is shown first, then the wizard closes without asking.
  MessageDlg(message, TMsgDlgType::mtError, mbOK);
  CloseWizard();
}

void TfrmInstala::ConfirmCancel() {
  const TModalResult answer =
      MessageDlg("Cancela a instalação do ZEB ?", TMsgDlgType::mtConfirmation, mbYes | mbNo);
  // Only Yes closes; any other answer leaves the wizard on its current page.
  if (answer == mrYes) CloseWizard();
}

void TfrmInstala::SetBusy(bool on) {
  // The animation is started and shown, or stopped and hidden, as one step.
  anmIntala->SetActive(on);
  anmIntala->setVisible(on);
}

void TfrmInstala::ShowPage(TWizardPage page) {
  switch (page) {
    case TWizardPage::tbsInicio:
      pgcInstala->setCurrentWidget(tbsInicio);
      break;
    case TWizardPage::tbsDiretorio:
      pgcInstala->setCurrentWidget(tbsDiretorio);
      break;
    case TWizardPage::tbsInstala:
      pgcInstala->setCurrentWidget(tbsInstala);
      break;
  }
}

// Input stays queued: nothing may become clickable while an installation runs.
void TfrmInstala::ShowInstallingMessage() {
  lblMsgInstala->setVisible(true);
  // repaint draws the label at once, and processEvents lets pending paints run; clicks and keys
  // wait until control returns to the event loop.
  Repaint();
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TfrmInstala::Repaint() { repaint(); }

int TfrmInstala::InstallType() const { return tpinstal->ItemIndex(); }

std::string TfrmInstala::InstallFolderText() const { return diredInstZEB->Text(); }

// Event handlers.

void TfrmInstala::BitBtn1Click() { ConfirmCancel(); }
void TfrmInstala::BitBtn2Click() { ConfirmCancel(); }
void TfrmInstala::BitBtn5Click() { ConfirmCancel(); }

// The media check looks in the current folder, the unpacked media.
void TfrmInstala::BitBtn3Click() {
  // The source is whatever the current folder is at the moment Continuar is pressed.
  InstallState.SourceFolder = platform::GetCurrentDir();
  // Page 2 is shown before the check, so an abort happens with page 2 on screen.
  ShowPage(TWizardPage::tbsDiretorio);
  // Relative names, so the files are looked up in the current folder. A missing disk-1 file stops
  // the wizard before disk 2 is checked.
  if (!platform::FileExists("disk.1") || !platform::FileExists("ZEB.md_")) {
    AbortWizard("Disco de nº 1 não foi descompactado corretamente");
    return;
  }
  if (!platform::FileExists("disk.2") || !platform::FileExists("ZEB.ex_")) {
    AbortWizard("Disco nº 2 não foi descompactado corretamente");
  }
}

// An empty text is refused before page 3 is shown; a relative one is made
// absolute once, here, so that no later change of the current folder moves
// the installation.
void TfrmInstala::BitBtn4Click() {
  // A false result, for an empty text, leaves page 2 on screen.
  if (!SettleInstallFolderText(*diredInstZEB, startFolder_)) return;
  ShowPage(TWizardPage::tbsInstala);
  // Reads the text back after it has been made absolute.
  const std::string folder = InstallFolderText();
  // When this returns false, the handler stops with page 3 already shown.
  if (!InstallFolderApartFromStaging(*this, folder)) return;
  if (platform::DirectoryExists(folder)) return;
  // An existing folder is accepted as it is; a folder that cannot be created aborts the whole
  // wizard.
  if (!platform::ForceDirectories(folder)) AbortWizard("Diretório não pôde ser criado!");
}

void TfrmInstala::BitBtn6Click() {
  // installing_ stays set for the whole run. The destructor of Finished clears it, even when the
  // procedure throws and RunGuarded catches the exception.
  installing_ = true;
  struct Finished {
    bool& installing;
    ~Finished() { installing = false; }
  } finished{installing_};
  // InstallationCompleted is emitted only on a true result; RunSession uses it for the outcome and
  // the exit status.
  if (RunInstallProcedure(*this)) emit InstallationCompleted();
}
void TfrmInstala::BitBtn7Click() { ShowPage(TWizardPage::tbsDiretorio); }
void TfrmInstala::BitBtn8Click() { ShowPage(TWizardPage::tbsInicio); }
