#pragma once

#include <QByteArray>
#include <QList>

// What every fuzz target over a channel needs. The fixed pauses of the
// channels (the settle times around a dial-up call, the meter's rate
// switch) are cut to nothing here: a scripted peer answers at once, and a
// second per input would leave the fuzzer nearly idle.
namespace FuzzSupport {

// The application object, made on the first call; test mode keeps the
// preferences out of the user's folders.
void ensureApplication();

// The modem's answers in one fuzz input, one per step of the dialogue,
// separated by AnswerSeparator. An empty answer is silence.
constexpr char AnswerSeparator[] = "|~|";
QList<QByteArray> splitAnswers(const QByteArray &bytes);

// While set, sleeps of the process (QThread::usleep and the like) return at once.
void skipPauses(bool skip);

} // namespace FuzzSupport
