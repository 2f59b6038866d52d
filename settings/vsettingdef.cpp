/*
 * Builds the display texts of a setting from its definition. The patterns that join two parts are
 * only marked for translation here and are looked up at each call, in the schema's context.
 */
#include "settings/vsettingdef.h"

#include <QCoreApplication>

namespace {
const char SchemaContext[] = "VSettingsSchema";
const char QualifiedName[] = QT_TRANSLATE_NOOP("VSettingsSchema", "%1 (%2)");
const char TabAndBox[] = QT_TRANSLATE_NOOP("VSettingsSchema", "%1: %2");
} // namespace

QString VSettingDef::name() const
{
    if (label.isEmpty())
        return key;
    if (qualifier.isEmpty())
        return label.toString();
    const char *pattern = namePattern ? namePattern : QualifiedName;
    // Both parts go into one arg call, so a "%2" inside the label is not taken for the qualifier's
    // place.
    return QCoreApplication::translate(SchemaContext, pattern).arg(label.toString(), qualifier.toString());
}

QString VSettingDef::groupName() const
{
    if (box.isEmpty())
        return tab.toString();
    return QCoreApplication::translate(SchemaContext, TabAndBox).arg(tab.toString(), box.toString());
}

QString VSettingDef::choiceLabel(int value) const
{
    for (const Choice &choice : choices) {
        if (choice.value == value)
            return choice.label.toString();
    }
    return QString();
}

// Tells an unlisted value from a listed one whose label is empty, which choiceLabel cannot.
bool VSettingDef::listsChoice(int value) const
{
    for (const Choice &choice : choices) {
        if (choice.value == value)
            return true;
    }
    return false;
}
