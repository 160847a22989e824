#pragma once
// The installation wizard: the program's only window, three pages changed
// only by its buttons. It holds the controls, their event handlers and the
// wizard operations the install work uses.
#include <QWidget>

#include "session/wizard_ops.h"
#include "shell/bit_btn.h"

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

  // The pages, changed only by the buttons; their tabs are hidden.
  QTabWidget* pgcInstala;
  QWidget* tbsInicio;     // page 1: the installation type
  QWidget* tbsDiretorio;  // page 2: the installation folder
  QWidget* tbsInstala;    // page 3: "Instalar" and the copy animation

  TRadioGroup* tpinstal;         // page 1, "Tipo de Instalação": 0 new installation, 1 update
  QGroupBox* GroupBox1;          // page 2, "Diretório de Instalação"
  TDirectoryEdit* diredInstZEB;  // page 2, in GroupBox1: the installation folder
  TAnimate* anmIntala;           // page 3: the copy animation, shown while busy
  QLabel* lblMsgInstala;         // page 3: "Instalando o sistema, aguarde ...", once confirmed

  TBitBtn* BitBtn1;  // page 1, "Cancelar": asks, then closes
  TBitBtn* BitBtn2;  // page 2, "Cancelar", as BitBtn1
  TBitBtn* BitBtn3;  // page 1, "Continuar": checks the media, shows page 2
  TBitBtn* BitBtn4;  // page 2, "Continuar": settles the folder, shows page 3
  TBitBtn* BitBtn5;  // page 3, "Cancelar", as BitBtn1
  TBitBtn* BitBtn6;  // page 3, "Instalar": runs the installation
  TBitBtn* BitBtn7;  // page 3, "Voltar": back to page 2
  TBitBtn* BitBtn8;  // page 2, "Voltar": back to page 1; never shown

  // The heading every page repeats: "ZEB", "Zebrano", the product version,
  // "Programa de Instalação" and the company logo.
  QLabel* Label1;   // page 2, "Programa de Instalação"
  QLabel* Label2;   // page 2, "Zebrano"
  QLabel* Label3;   // page 2, "ZEB"
  QLabel* Label4;   // page 1, "Programa de Instalação"
  QLabel* Label5;   // page 1, "Zebrano"
  QLabel* Label6;   // page 1, "ZEB"
  QLabel* Label7;   // page 3, "Programa de Instalação"
  QLabel* Label8;   // page 3, "Zebrano"
  QLabel* Label9;   // page 3, "ZEB"
  QLabel* Label10;  // page 1, the product version
  QLabel* Label11;  // page 2, the product version
  // No Label12: the layout has none.
  QLabel* Label13;  // page 3, the product version

  QLabel* Image1;  // page 3, the logo
  QLabel* Image2;  // page 2, the logo
  QLabel* Image3;  // page 1, the logo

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
