#pragma once
// The installation wizard: the program's only window, three pages changed
// only by its buttons. It holds the controls, their event handlers and the
// wizard operations the install work uses.
#include <QWidget>

#include "shell/bit_btn.h"
#include "shell/wizard_ops.h"

class QGroupBox;
class QLabel;
class QTabWidget;
class TAnimate;
class TDirectoryEdit;
class TRadioGroup;

class TfrmInstala : public QWidget, public IWizardOps {
  Q_OBJECT

 public:
  explicit TfrmInstala(QWidget* parent = nullptr);

  // IWizardOps
  void CloseWizard() override;
  void AbortWizard(const std::string& message) override;
  void SetBusy(bool on) override;
  void ShowPage(TWizardPage page) override;
  void ShowInstallingMessage() override;
  void Repaint() override;
  int InstallType() const override;
  std::string InstallFolderText() const override;

  void ConfirmCancel();
  void FormCreate();

  void BitBtn1Click();
  void BitBtn2Click();
  void BitBtn3Click();
  void BitBtn4Click();
  void BitBtn5Click();
  void BitBtn6Click();
  void BitBtn7Click();
  void BitBtn8Click();

  // The page's default button (Enter) and its "Cancelar" (Escape).
  QPushButton* DefaultButton() const;
  QPushButton* CancelButton() const;

  QTabWidget* pgcInstala;
  QWidget* tbsInicio;
  QWidget* tbsDiretorio;
  QWidget* tbsInstala;

  TRadioGroup* tpinstal;
  QGroupBox* GroupBox1;
  TDirectoryEdit* diredInstZEB;
  TAnimate* anmIntala;
  QLabel* lblMsgInstala;

  TBitBtn* BitBtn1;
  TBitBtn* BitBtn2;
  TBitBtn* BitBtn3;
  TBitBtn* BitBtn4;
  TBitBtn* BitBtn5;
  TBitBtn* BitBtn6;
  TBitBtn* BitBtn7;
  TBitBtn* BitBtn8;

  QLabel* Label1;
  QLabel* Label2;
  QLabel* Label3;
  QLabel* Label4;
  QLabel* Label5;
  QLabel* Label6;
  QLabel* Label7;
  QLabel* Label8;
  QLabel* Label9;
  QLabel* Label10;
  QLabel* Label11;
  // No Label12: the layout has none.
  QLabel* Label13;

  QLabel* Image1;
  QLabel* Image2;
  QLabel* Image3;

 signals:
  // The window has closed; the event loop should stop once the running
  // handler has returned.
  void Closed();
  // "Instalar" ran the installation to its completion message.
  void InstallationCompleted();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  // Where a relative installation folder is taken from.
  std::string startFolder_;

  void SetUpWindow();
  void BuildInicio();
  void BuildDiretorio();
  void BuildInstala();
  void SetTabOrder();
  void ConnectHandlers();
  void ConnectClick(TBitBtn* button, void (TfrmInstala::*handler)());

  // The wizard's own close, which nobody is asked about.
  bool closing_ = false;
  bool installing_ = false;
};
