#include <CLI/CLI.hpp>

int main(int argc, char** argv) {
  CLI::App app{"Vantrel batch conversion of milling jobs"};
  CLI11_PARSE(app, argc, argv);
  return 0;
}
