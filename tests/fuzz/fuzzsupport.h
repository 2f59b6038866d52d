#pragma once

#include <QByteArray>
#include <QList>

// What every fuzz target over a channel needs. A target that talks over a
// pseudo-terminal gives its channel a SteppedClock (tests/support): the
// scripted peer answers within the events a wait runs, and the channels'
// silences and fixed pauses (the settle times around a dial-up call, the
// meter's rate switch) cost no real time.
namespace FuzzSupport {

// The application object, made on the first call; test mode keeps the
// preferences out of the user's folders.
void ensureApplication();

// The modem's answers in one fuzz input, one per step of the dialogue,
// separated by AnswerSeparator. An empty answer is silence.
constexpr char AnswerSeparator[] = "|~|";
QList<QByteArray> splitAnswers(const QByteArray &bytes);

} // namespace FuzzSupport
