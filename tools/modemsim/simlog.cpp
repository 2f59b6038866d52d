/*
 * Writes the exchange log to stderr. logBytes escapes traffic and logEvent marks remarks with "#
 * "; both end in logLine, which checks the switch, adds the prefix and writes. Switch and prefix
 * are shared by all callers and have no lock.
 */
#include "simlog.h"

#include <unistd.h>

std::string escapeBytes(const std::string &bytes)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.size() + 16);
    // Unsigned, because a negative char would index outside the hex table below.
    for (unsigned char c : bytes) {
        switch (c) {
        case '\r':
            out += "\\r";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\t':
            out += "\\t";
            break;
        // Doubled so that a backslash in the traffic cannot be read as the start of an escape.
        case '\\':
            out += "\\\\";
            break;
        default:
            if (c >= 0x20 && c < 0x7F) {
                out += char(c);
            } else {
                out += "\\x";
                out += hex[c >> 4];
                out += hex[c & 0x0F];
            }
        }
    }
    return out;
}

namespace {
bool g_logEnabled = true;
std::string g_logPrefix;
} // namespace

void setLogPrefix(const std::string &prefix)
{
    g_logPrefix = prefix;
}

void setLogEnabled(bool enabled)
{
    g_logEnabled = enabled;
}

void logLine(const std::string &line)
{
    if (!g_logEnabled)
        return;
    // One write per line: a reader never sees two lines interleaved.
    std::string buffer = g_logPrefix + line + '\n';
    const char *p = buffer.data();
    size_t left = buffer.size();
    while (left > 0) {
        ssize_t n = ::write(2, p, left);
        // An error gives up the rest of the line without a report.
        if (n <= 0)
            return;
        p += n;
        left -= size_t(n);
    }
}

void logBytes(const char *tag, const std::string &bytes)
{
    // Saves the escaping when nothing would be written.
    if (!g_logEnabled)
        return;
    logLine(std::string(tag) + ' ' + escapeBytes(bytes));
}

void logEvent(const std::string &text)
{
    logLine("# " + text);
}
