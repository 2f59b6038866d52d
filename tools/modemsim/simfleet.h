#pragma once

#include "simoptions.h"

#include <string>
#include <vector>

// One modem of a fleet with everything that sets it apart from the others.
struct FleetMember
{
    std::string name; // m001, m002, ...
    SimOptions options; // the common options plus its password, hardware version, settings, fault
    std::string fault; // as --fault spells it ("silent", "keep-old=APN1"); empty: none
    int port = 0; // filled in once it listens
};

// Plans the fleet from the common options, deterministic from --seed and
// each modem's number. False with the reason when --fleet-faults cannot be
// read or asks for more modems than there are.
bool planFleet(const SimOptions &common, std::vector<FleetMember> &fleet, std::string &error);

// Writes the job list (name,connection,password) to csv and the faults
// (name,fault, faulty modems only) to csv + ".faults".
bool writeFleetFiles(const std::string &csv, const std::vector<FleetMember> &fleet, std::string &error);
