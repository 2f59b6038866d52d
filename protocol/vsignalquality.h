#pragma once

#include <QCoreApplication>
#include <QString>

// The modem's signal item (SYGN of the INFO answer) read as a received
// signal level. The modem reports it in one of these forms:
//
//   "0".."31"         the 0-31 scale of GSM modules: dBm = -113 + 2 x value
//                     (0 means -113 dBm or less, 31 means -51 dBm or more)
//   "21,0"            the same scale followed by a bit error rate, which is
//                     left aside
//   "99", "99,99"     the module does not know the level
//   "-71 dBm", "-71dBm", "-71"
//                     a level in dBm: a negative number, or any number with
//                     a "dBm" suffix; taken as it is when it lies in
//                     -150..-1 dBm
//   empty             no level (the item is missing or blank): unknown
//
// Anything else (a positive number other than those above, "0 dBm", words)
// is kept as text: it is shown, never charted.
//
// Bars (0-5), from the level in dBm:
//   <= -110: 0   -109..-101: 1   -100..-91: 2   -90..-81: 3   -80..-71: 4   >= -70: 5
// Quality bands:
//   < -100: poor   -100..-86: fair   -85..-71: good   >= -70: excellent
// The bar steps sit on the band edges at -100 and -70, so two bars always
// reads fair and five bars excellent.
class VSignalQuality
{
    Q_DECLARE_TR_FUNCTIONS(VSignalQuality)

public:
    enum class Kind { Unknown, Scale, Dbm, Text };
    enum class Band { Unknown, Poor, Fair, Good, Excellent };

    static constexpr int UnknownScaleValue = 99;
    static constexpr int MaximumScaleValue = 31;
    static constexpr int LowestDbm = -150;

    VSignalQuality() = default;
    static VSignalQuality fromText(const QString &value);

    static int dbmFromScale(int scaleValue) { return -113 + 2 * scaleValue; }
    static int barsForDbm(int dbm);
    static Band bandForDbm(int dbm);
    // "poor", "fair", "good", "excellent"; empty for Unknown.
    static QString bandText(Band band);

    Kind kind() const { return m_kind; }
    QString text() const { return m_text; }
    bool hasDbm() const { return m_kind == Kind::Scale || m_kind == Kind::Dbm; }
    // Meaningful only when hasDbm().
    int dbm() const { return m_dbm; }
    int bars() const { return hasDbm() ? barsForDbm(m_dbm) : 0; }
    Band band() const { return hasDbm() ? bandForDbm(m_dbm) : Band::Unknown; }

private:
    Kind m_kind = Kind::Unknown;
    QString m_text;
    int m_dbm = 0;
};
