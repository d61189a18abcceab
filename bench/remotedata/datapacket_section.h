#pragma once
#include <ostream>

// Encode and decode rate of the data packet and the load time of a client
// dataset, for 100,000 stock rows.
void RunDataPacketBench(std::ostream& out);
