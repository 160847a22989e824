/*
 * Parses the installer's "--" options in two passes. ReadArgument records each known option into
 * TRawOptions, and the first unknown one ends parsing with a usage error. Interpret then turns the
 * combination into a TCommandLine, checking which options need --unattended. AnswerWithoutRunning
 * prints help, the version or the error and returns the exit status; for the wizard and unattended
 * actions it returns -1.
 */
#include "shell/command_line.h"

#include <cstdio>
#include <optional>
#include <string>

#include "product_version.h"

namespace {

// "--name=value" gives value; "--name" alone gives nullopt.
std::optional<std::string> OptionValue(const std::string& argument, const std::string& name) {
  const std::string prefix = name + "=";
  // rfind at position 0 is a starts-with test. "--folder=/opt/z" gives "/opt/z", and "--folder="
  // gives an empty string, not nullopt.
  if (argument.rfind(prefix, 0) != 0) return std::nullopt;
  return argument.substr(prefix.size());
}

TCommandLine WithAction(TProgramAction action) {
  TCommandLine result;
  result.action = action;
  return result;
}

TCommandLine UsageError(const std::string& error) {
  TCommandLine result = WithAction(TProgramAction::usageError);
  result.error = error;
  return result;
}

struct TRawOptions {
  // A repeated option overwrites the earlier one: "--type=new --type=update" gives update.
  bool unattended = false, help = false, version = false;
  std::optional<std::string> type, folder, logFile;
};

// One argument into the raw options; an error text when it is not ours.
std::optional<std::string> ReadArgument(const std::string& argument, TRawOptions& raw) {
  if (argument == "--unattended") {
    raw.unattended = true;
  } else if (argument == "--help") {
    raw.help = true;
  } else if (argument == "--version") {
    raw.version = true;
  } else if (auto type = OptionValue(argument, "--type")) {
    raw.type = type;
  } else if (auto folder = OptionValue(argument, "--folder")) {
    raw.folder = folder;
  } else if (auto logFile = OptionValue(argument, "--log")) {
    raw.logFile = logFile;
  } else {
    // The first unknown "--" option stops the whole parse; later arguments are not read.
    return "opção desconhecida: " + argument;
  }
  return std::nullopt;
}

TCommandLine Interpret(const TRawOptions& raw) {
  // Help and version are checked before every other rule, so "--version --type=new" still prints
  // the version.
  if (raw.help) return WithAction(TProgramAction::help);
  if (raw.version) return WithAction(TProgramAction::version);
  // "--log=" with no file is an error. Leaving out --log gives an empty logFile, meaning no log.
  if (raw.logFile && raw.logFile->empty()) return UsageError("--log precisa de um arquivo");
  TCommandLine result;
  result.logFile = raw.logFile.value_or("");
  if (!raw.unattended) {
    // In wizard mode the log file is kept, but --type and --folder are refused.
    if (raw.type || raw.folder) return UsageError("--type e --folder só valem com --unattended");
    return result;
  }
  // Exactly "new" or "update"; the comparison is case-sensitive.
  if (!raw.type || (*raw.type != "new" && *raw.type != "update")) {
    return UsageError("--unattended precisa de --type=new ou --type=update");
  }
  if (!raw.folder || raw.folder->empty()) return UsageError("--unattended precisa de --folder=PASTA");
  result.action = TProgramAction::unattended;
  result.installType = *raw.type == "new" ? 0 : 1;
  result.folder = *raw.folder;
  return result;
}

}  // namespace

TCommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
  TRawOptions raw;
  for (const std::string& argument : arguments) {
    // Arguments without "--" are skipped, including the value that follows "-platform".
    if (argument.rfind("--", 0) != 0) continue;
    if (auto error = ReadArgument(argument, raw)) return UsageError(*error);
  }
  return Interpret(raw);
}

TCommandLine ParseCommandLine(int argc, char** argv) {
  // Skips argv[0], the program name; argc is expected to be at least 1.
  return ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
}

std::string UsageLine() {
  return "Uso: InstalaZEB [--unattended --type=new|update --folder=PASTA] [--log=ARQUIVO] | "
         "--help | --version";
}

std::string HelpText() {
  return UsageLine() +
         "\n\n"
         "Instala ou atualiza o Zebrano a partir da pasta da mídia (a pasta atual).\n"
         "Sem opções, abre o assistente de instalação.\n\n"
         "  --unattended     instala sem janela, como se o usuário confirmasse tudo\n"
         "  --type=new       nova instalação (\"1- Instala ZEB\")\n"
         "  --type=update    atualização de uma instalação existente (\"2- Atualização\")\n"
         "  --folder=PASTA   pasta de instalação\n"
         "  --log=ARQUIVO    registra cada passo, com data e hora, no arquivo\n"
         "  --help           mostra esta ajuda\n"
         "  --version        mostra a versão\n\n"
         "Sem janela, cada mensagem sai em uma linha na saída de erro. Código de saída:\n"
         "0 instalação concluída, 1 instalação não concluída, 2 linha de comando inválida.\n";
}

std::string VersionText() { return std::string("InstalaZEB ") + kProductVersion; }

int AnswerWithoutRunning(const TCommandLine& commandLine) {
  switch (commandLine.action) {
    case TProgramAction::help:
      // HelpText already ends with a line break.
      std::printf("%s", HelpText().c_str());
      return 0;
    case TProgramAction::version:
      std::printf("%s\n", VersionText().c_str());
      return 0;
    case TProgramAction::usageError:
      std::fprintf(stderr, "InstalaZEB: %s\n%s\n", commandLine.error.c_str(), UsageLine().c_str());
      // Status 2 is what the help text gives for an invalid command line.
      return 2;
    case TProgramAction::wizard:
    case TProgramAction::unattended:
      break;
  }
  return -1;
}
