<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>BatchWindow</name>
    <message numerus="yes">
        <source>... and %n more</source>
        <translation>
            <numerusform>... and %n more</numerusform>
            <numerusform>... and %n more</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>CliBatchCommand</name>
    <message numerus="yes">
        <source>... and %n more</source>
        <translation>
            <numerusform>... and %n more</numerusform>
            <numerusform>... and %n more</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>batch: wave %1 of %2: %n modem(s)</source>
        <translation>
            <numerusform>batch: wave %1 of %2: %n modem</numerusform>
            <numerusform>batch: wave %1 of %2: %n modems</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>CliInventoryVerb</name>
    <message numerus="yes">
        <source>%n modem(s)</source>
        <translation>
            <numerusform>%n modem</numerusform>
            <numerusform>%n modems</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1  snapshot (%2): %n key(s) changed</source>
        <translation>
            <numerusform>%1  snapshot (%2): %n key changed</numerusform>
            <numerusform>%1  snapshot (%2): %n keys changed</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n snapshot(s)</source>
        <translation>
            <numerusform>%n snapshot</numerusform>
            <numerusform>%n snapshots</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n operation(s)</source>
        <translation>
            <numerusform>%n operation</numerusform>
            <numerusform>%n operations</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n file(s)</source>
        <translation>
            <numerusform>%n file</numerusform>
            <numerusform>%n files</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Removed %n snapshot(s)</source>
        <translation>
            <numerusform>Removed %n snapshot</numerusform>
            <numerusform>Removed %n snapshots</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n signal reading(s) of %1</source>
        <translation>
            <numerusform>%n signal reading of %1</numerusform>
            <numerusform>%n signal readings of %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n record(s) from the spool written into the inventory</source>
        <translation>
            <numerusform>%n record from the spool written into the inventory</numerusform>
            <numerusform>%n records from the spool written into the inventory</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n record(s) still wait in the spool: %1</source>
        <translation>
            <numerusform>%n record still waits in the spool: %1</numerusform>
            <numerusform>%n records still wait in the spool: %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Removed %n operation(s)</source>
        <translation>
            <numerusform>Removed %n operation</numerusform>
            <numerusform>Removed %n operations</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Removed %n signal reading(s)</source>
        <translation>
            <numerusform>Removed %n signal reading</numerusform>
            <numerusform>Removed %n signal readings</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n damaged line(s) of the spool dropped</source>
        <translation>
            <numerusform>%n damaged line of the spool dropped</numerusform>
            <numerusform>%n damaged lines of the spool dropped</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n record(s)</source>
        <translation>
            <numerusform>%n record</numerusform>
            <numerusform>%n records</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1: %n fault(s) found</source>
        <translation>
            <numerusform>%1: %n fault found</numerusform>
            <numerusform>%1: %n faults found</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n change(s)</source>
        <translation>
            <numerusform>%n change</numerusform>
            <numerusform>%n changes</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n key(s) differ</source>
        <translation>
            <numerusform>%n key differs</numerusform>
            <numerusform>%n keys differ</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Sealed the secrets of %n stored setting(s) with the key %1</source>
        <translation>
            <numerusform>Sealed the secrets of %n stored setting with the key %1</numerusform>
            <numerusform>Sealed the secrets of %n stored settings with the key %1</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>CompareDialog</name>
    <message numerus="yes">
        <source>%n setting(s) differ between the modem and the form.</source>
        <translation>
            <numerusform>%n setting differs between the modem and the form.</numerusform>
            <numerusform>%n settings differ between the modem and the form.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>InventoryChangesView</name>
    <message numerus="yes">
        <source>%n change(s)</source>
        <translation>
            <numerusform>%n change</numerusform>
            <numerusform>%n changes</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>InventoryWindow</name>
    <message numerus="yes">
        <source>%n modem(s) in %1</source>
        <translation>
            <numerusform>%n modem in %1</numerusform>
            <numerusform>%n modems in %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n operation(s)</source>
        <translation>
            <numerusform>%n operation</numerusform>
            <numerusform>%n operations</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>first snapshot, %n key(s)</source>
        <translation>
            <numerusform>first snapshot, %n key</numerusform>
            <numerusform>first snapshot, %n keys</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 of %n modem(s) shown, in %2</source>
        <translation>
            <numerusform>%1 of %n modem shown, in %2</numerusform>
            <numerusform>%1 of %n modems shown, in %2</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message numerus="yes">
        <source>%n setting(s) cannot be shown by the form</source>
        <translation>
            <numerusform>%n setting cannot be shown by the form</numerusform>
            <numerusform>%n settings cannot be shown by the form</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>SignalMonitor</name>
    <message numerus="yes">
        <source>Exported %n reading(s) to %1.</source>
        <translation>
            <numerusform>Exported %n reading to %1.</numerusform>
            <numerusform>Exported %n readings to %1.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>VBatchModel</name>
    <message numerus="yes">
        <source>%n done</source>
        <translation>
            <numerusform>%n done</numerusform>
            <numerusform>%n done</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n failed</source>
        <translation>
            <numerusform>%n failed</numerusform>
            <numerusform>%n failed</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n running</source>
        <translation>
            <numerusform>%n running</numerusform>
            <numerusform>%n running</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n waiting</source>
        <translation>
            <numerusform>%n waiting</numerusform>
            <numerusform>%n waiting</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n cancelled</source>
        <translation>
            <numerusform>%n cancelled</numerusform>
            <numerusform>%n cancelled</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n skipped</source>
        <translation>
            <numerusform>%n skipped</numerusform>
            <numerusform>%n skipped</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n not started</source>
        <translation>
            <numerusform>%n not started</numerusform>
            <numerusform>%n not started</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n with faults</source>
        <translation>
            <numerusform>%n with faults</numerusform>
            <numerusform>%n with faults</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>VBatchWorker</name>
    <message numerus="yes">
        <source>The row did not finish within its time limit of %n min</source>
        <translation>
            <numerusform>The row did not finish within its time limit of %n min</numerusform>
            <numerusform>The row did not finish within its time limit of %n min</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>VChannel</name>
    <message numerus="yes">
        <source>The operation did not finish within its time limit of %n s</source>
        <translation>
            <numerusform>The operation did not finish within its time limit of %n s</numerusform>
            <numerusform>The operation did not finish within its time limit of %n s</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Channel read timeout: the answer did not arrive whole within %n s.</source>
        <translation>
            <numerusform>Channel read timeout: the answer did not arrive whole within %n s.</numerusform>
            <numerusform>Channel read timeout: the answer did not arrive whole within %n s.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>VInventory</name>
    <message numerus="yes">
        <source>%n snapshot(s) without their settings</source>
        <translation>
            <numerusform>%n snapshot without their settings</numerusform>
            <numerusform>%n snapshots without their settings</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>VInventoryRecorder</name>
    <message numerus="yes">
        <source>%n inventory record(s) wait in the spool %1 (brenox-cli inventory sync writes them)</source>
        <translation>
            <numerusform>%n inventory record waits in the spool %1 (brenox-cli inventory sync writes it)</numerusform>
            <numerusform>%n inventory records wait in the spool %1 (brenox-cli inventory sync writes them)</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n inventory record(s) could be kept nowhere</source>
        <translation>
            <numerusform>%n inventory record could be kept nowhere</numerusform>
            <numerusform>%n inventory records could be kept nowhere</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>VSettingsGUI</name>
    <message numerus="yes">
        <source>One of %n choices</source>
        <translation>
            <numerusform>One of %n choice</numerusform>
            <numerusform>One of %n choices</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Text of up to %n character(s)</source>
        <translation>
            <numerusform>Text of up to %n character</numerusform>
            <numerusform>Text of up to %n characters</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Up to %n digit(s)</source>
        <translation>
            <numerusform>Up to %n digit</numerusform>
            <numerusform>Up to %n digits</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>An IP address or a host name of up to %n character(s); empty: none</source>
        <translation>
            <numerusform>An IP address or a host name of up to %n character; empty: none</numerusform>
            <numerusform>An IP address or a host name of up to %n characters; empty: none</numerusform>
        </translation>
    </message>
</context>
</TS>
