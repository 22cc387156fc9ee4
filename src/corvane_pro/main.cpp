/*
 * Passes the command line to corvane::run, whose result becomes the exit code.
 */
#include "corvane_pro/application.h"

int main(int argc, char** argv) { return corvane::run(argc, argv); }
