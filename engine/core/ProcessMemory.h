#pragma once
// The process's memory as the kernel counts it, for the frame record, the
// bot's log and the benchmarks.

namespace engine {

struct ResidentMemory {
	/// Resident now (VmRSS) and at most so far (VmHWM), in kB; 0 where there
	/// is no /proc to read.
	long residentKb = 0;
	long peakKb = 0;
};

ResidentMemory ProcessMemory();

} // namespace engine
