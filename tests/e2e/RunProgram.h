#pragma once
// Runs the game's executable with arguments and collects its exit code and everything it printed.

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

inline ProgramResult RunGame(const std::vector<std::string>& args) {
  std::string command = ShellQuote(BRAWL_EXECUTABLE);
  for (const std::string& a : args) command += " " + ShellQuote(a);
  command += " 2>&1";
  ProgramResult result;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return result;
  std::array<char, 4096> buffer{};
  size_t n;
  while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) result.output.append(buffer.data(), n);
  int status = pclose(pipe);
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}
