#pragma once

#include "channels/vconnectionspec.h"

#include <QMap>
#include <QString>

// One row of a job list: one modem and what is particular to it.
struct VBatchJob
{
    int index = -1; // position in the job list, from 0
    int line = 0; // line of the job list the row begins on
    int wave = 0; // the wave of the run it belongs to, from 0
    QString name;
    VConnectionSpec connection;
    QString password;
    QString passwordFile; // the file the password was read from; empty when given in the list
    QString newPassword; // for the passwd step; empty when not given
    // An earlier run (resumed) changed the modem's password to newPassword:
    // a login refused with the old one is tried with the new one.
    bool passwordChanged = false;
    // Settings that override the template for this modem only.
    QMap<QString, QString> overrides;
};
