#pragma once
// Where every control of the wizard stands and what it says, as data, so
// the form's building code stays free of literals.
#include <string>

namespace wizard_layout {

struct Box {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};

enum class Face { SansSerif, Serif };

struct FontSpec {
  Face face = Face::SansSerif;
  int pixelHeight = 11;
  bool bold = false;
};

// Labels size themselves to their text; only the top-left corner is given.
struct LabelSpec {
  const char* text;
  int left;
  int top;
  FontSpec font;
};

struct ButtonSpec {
  const char* caption;
  Box box;
  const char* glyph;  // resource path of a two-image glyph sheet
};

inline constexpr char kCaption[] = "Zebrano - Instalação";
inline constexpr int kClientWidth = 600;
inline constexpr int kClientHeight = 386;
inline constexpr char kColour[] = "#C0C0C0";
inline constexpr FontSpec kFormFont{Face::SansSerif, 11, false};

// The heading block that starts every page.
inline constexpr LabelSpec kAbbreviation{"ZEB", 16, 56, {Face::Serif, 48, false}};
inline constexpr LabelSpec kTitle{"Zebrano", 16, 105, {Face::SansSerif, 24, false}};
inline constexpr LabelSpec kVersion{"", 16, 137, {Face::SansSerif, 16, true}};
inline constexpr LabelSpec kSubtitle{"Programa de Instalação", 16, 170, {Face::SansSerif, 24, false}};
inline constexpr Box kLogo{443, 0, 145, 29};
inline constexpr char kLogoPicture[] = ":/logo/orvane.png";

inline constexpr char kArrowRight[] = ":/glyphs/arrow-right.png";
inline constexpr char kArrowLeft[] = ":/glyphs/arrow-left.png";
inline constexpr char kCross[] = ":/glyphs/cross.png";
inline constexpr char kCheck[] = ":/glyphs/check.png";
inline constexpr int kGlyphSize = 18;

// Page 1.
inline constexpr char kTypeCaption[] = "Tipo de Instalação";
inline constexpr const char* kTypeItems[] = {"1- Instala ZEB", "2- Atualização"};
inline constexpr Box kTypeBox{16, 232, 361, 69};
inline constexpr ButtonSpec kBitBtn3{"Continuar", {384, 320, 89, 29}, kArrowRight};
inline constexpr ButtonSpec kBitBtn1{"Cancelar", {488, 320, 89, 29}, kCross};

// Page 2.
inline constexpr char kFolderCaption[] = "Diretório de Instalação";
inline constexpr Box kFolderBox{16, 232, 381, 57};
inline constexpr FontSpec kFolderFont{Face::SansSerif, 13, false};
inline constexpr Box kFolderEdit{8, 24, 361, 21};
inline constexpr ButtonSpec kBitBtn8{"Voltar", {280, 320, 89, 29}, kArrowLeft};
inline constexpr ButtonSpec kBitBtn4{"Continuar", {384, 320, 89, 29}, kArrowRight};
inline constexpr ButtonSpec kBitBtn2{"Cancelar", {488, 320, 89, 29}, kCross};

// Page 3.
inline constexpr Box kAnimation{160, 208, 272, 60};
inline constexpr LabelSpec kInstallingMessage{
    "Instalando o sistema, aguarde ...", 160, 272, {Face::SansSerif, 13, false}};
inline constexpr ButtonSpec kBitBtn7{"Voltar", {280, 320, 89, 29}, kArrowLeft};
inline constexpr ButtonSpec kBitBtn6{"Instalar", {384, 320, 89, 29}, kCheck};
inline constexpr ButtonSpec kBitBtn5{"Cancelar", {488, 320, 89, 29}, kCross};

// The folder edit's first text and the browser's start when it is empty:
// under /opt for root, under ~/.local/opt for anyone else.
std::string DefaultInstallFolder();
std::string DefaultBrowseFolder();

}  // namespace wizard_layout
