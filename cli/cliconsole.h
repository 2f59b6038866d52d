#pragma once

#include <QString>

// What brenox-cli needs of the terminal or console it runs in, the same on
// every system: whether a stream is an interactive terminal, how wide it is,
// and (on Windows) a console that shows what the program writes.
class CliConsole
{
public:
    // Called once, first thing in main(). On Windows the console's code
    // pages become UTF-8 and the program's local 8-bit encoding with them,
    // so that Russian texts reach the console as they are; the console
    // learns the terminal sequences that redraw the progress line. Elsewhere
    // the terminal's locale already is the program's: nothing to do.
    static void prepare();

    static bool stdinIsTerminal();
    static bool stderrIsTerminal();
    // The width of the terminal behind standard error, 80 when unknown.
    static int stderrColumns();
};
