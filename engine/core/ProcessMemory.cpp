/*
 * Picks two figures out of the kernel's status text by line prefix; both labels are six characters
 * long, and atol skips the padding after them and stops at the unit.
 */
#include "engine/core/ProcessMemory.h"

#include <cstdlib>
#include <fstream>
#include <string>

namespace engine {

ResidentMemory ProcessMemory()
{
	ResidentMemory memory;
	std::ifstream status("/proc/self/status");
	std::string line;
	while(std::getline(status, line))
	{
		if(line.rfind("VmRSS:", 0) == 0)
			memory.residentKb = std::atol(line.c_str() + 6);
		else if(line.rfind("VmHWM:", 0) == 0)
			memory.peakKb = std::atol(line.c_str() + 6);
	}
	return memory;
}

} // namespace engine
