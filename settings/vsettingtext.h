#pragma once

#include <QString>

// A text the settings schema shows: a source text of the main window's form
// or of the schema, translated each time it is asked for so that it follows
// a language switch, or a text shown as it stands (a key, a row number).
class VSettingText
{
public:
    VSettingText() = default;

    // `context` and `source` must outlive the text (string literals). With
    // `number` not negative, it fills the translated text's "%1".
    static VSettingText translated(const char *context, const char *source, int number = -1);
    static VSettingText plain(const QString &text);

    bool isEmpty() const { return !m_source && m_plain.isEmpty(); }
    // Rich text (a label of the form may be HTML) comes back as plain text.
    QString toString() const;

private:
    const char *m_context = nullptr;
    const char *m_source = nullptr;
    int m_number = -1;
    QString m_plain;
};
