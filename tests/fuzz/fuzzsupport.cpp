#include "fuzzsupport.h"

#include "channels/delaywithevents.h"

#include <QCoreApplication>
#include <QStandardPaths>

#include <cerrno>
#include <dlfcn.h>
#include <time.h>

namespace {
bool pausesSkipped = false;
}

namespace FuzzSupport {

void ensureApplication()
{
    if (QCoreApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "brenox-fuzz";
    static char *argv[] = {name, nullptr};
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("BrenoxFuzz"));
    new QCoreApplication(argc, argv);
}

QList<QByteArray> splitAnswers(const QByteArray &bytes)
{
    QList<QByteArray> answers;
    const QByteArray separator(AnswerSeparator);
    int from = 0;
    for (;;) {
        const int at = bytes.indexOf(separator, from);
        if (at < 0) {
            answers.append(bytes.mid(from));
            return answers;
        }
        answers.append(bytes.mid(from, at - from));
        from = at + separator.size();
    }
}

void skipPauses(bool skip)
{
    pausesSkipped = skip;
}

} // namespace FuzzSupport

// Stands in for the engine's own (the linker then leaves that one out of
// the library): events are still processed, the pause itself is dropped.
void delayWithEvents(int)
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// QThread::usleep ends here; libFuzzer's own sleeps pass through.
extern "C" int nanosleep(const struct timespec *request, struct timespec *remaining)
{
    if (pausesSkipped)
        return 0;
    using Real = int (*)(const struct timespec *, struct timespec *);
    static const auto real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "nanosleep"));
    return real(request, remaining);
}
