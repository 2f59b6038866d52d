#pragma once

#include "channels/vconnectionspec.h"

#include <QMap>
#include <QString>

// One row of a job list: one modem and what is particular to it.
struct VBatchJob
{
    int index = -1; // position in the job list, from 0
    int line = 0;   // line of the job list the row begins on
    QString name;
    VConnectionSpec connection;
    QString password;
    QString newPassword; // for the passwd step; empty when not given
    // Settings that override the template for this modem only.
    QMap<QString, QString> overrides;
};
