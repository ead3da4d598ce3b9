#pragma once
// Runs a shell command, or the game's executable with arguments (programs built with BRAWL_EXECUTABLE),
// and collects its exit code and everything it printed.

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

struct ProgramResult {
  int exitCode = -1;
  std::string output;  // standard output and standard error, interleaved
};

inline std::string ShellQuote(const std::string& s) {
  std::string out = "'";
  for (char c : s) {
    if (c == '\'')
      out += "'\\''";
    else
      out += c;
  }
  return out + "'";
}

/// Runs a shell command line (already quoted), collecting its exit code and output.
inline ProgramResult RunShell(const std::string& command) {
  ProgramResult result;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return result;
  std::array<char, 4096> buffer{};
  size_t n;
  while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) result.output.append(buffer.data(), n);
  const int status = pclose(pipe);
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

#ifdef BRAWL_EXECUTABLE
/// The game's command line, quoted for the shell: `executable` (default: the built game) and `args`.
inline std::string GameCommand(const std::vector<std::string>& args, const std::string& executable = BRAWL_EXECUTABLE) {
  std::string command = ShellQuote(executable);
  for (const std::string& a : args) command += " " + ShellQuote(a);
  return command;
}

inline ProgramResult RunGame(const std::vector<std::string>& args) { return RunShell(GameCommand(args)); }
#endif

/// The lines of a program's output (without their line ends; no empty last line).
inline std::vector<std::string> Lines(const std::string& output) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < output.size()) {
    size_t end = output.find('\n', start);
    if (end == std::string::npos) end = output.size();
    lines.push_back(output.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}
