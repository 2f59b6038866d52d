/*
 * Sets up the one application object a fuzz process shares and cuts each input into the answers
 * for its scripted peer.
 */
#include "fuzzsupport.h"

#include <QCoreApplication>
#include <QStandardPaths>

namespace FuzzSupport {

void ensureApplication()
{
    if (QCoreApplication::instance())
        return;
    // QCoreApplication keeps references to argc and argv, so both must outlive this call.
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
            // The rest is the last answer, even when empty: "a|~|" gives "a" and "".
            answers.append(bytes.mid(from));
            return answers;
        }
        answers.append(bytes.mid(from, at - from));
        from = at + separator.size();
    }
}

} // namespace FuzzSupport
