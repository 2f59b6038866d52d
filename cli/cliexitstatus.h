#pragma once

// What the exit status of brenox-cli tells a script. Scripts depend on these
// values (docs/cli.md): never renumber them.
enum class CliExitStatus : int {
    Done = 0,
    Differences = 1, // diff found differences, check found problems
    Usage = 2, // bad arguments or files; the modem was not touched
    Link = 3, // the link could not be opened, the login got no answer, or the link failed
    Refused = 4, // the modem refused a command or answered it wrongly
    Mismatch = 5, // write --verify read back other values
    SomeFailed = 6, // batch: the run went through, but a row failed or was cancelled
    LoginRefused = 7, // the modem answered the login with an error line (a wrong password)
    NotRecorded = 8, // --strict-inventory: all went well, but records wait in the inventory's spool
    Halted = 9, // batch: too many changed modems failed; the rows not started wait for --resume --continue
    Paused = 10, // batch: stopped after --pause-after-wave for approval; go on with --resume --continue
    WindowEnded = 11, // batch: the maintenance window ended (--window-end stop); go on with --resume
    Interrupted = 130, // SIGINT, SIGTERM, SIGHUP or SIGQUIT; the link was closed first
    OutputClosed = 141, // stdout was closed (a pipe whose reader left); the link was closed first
};
