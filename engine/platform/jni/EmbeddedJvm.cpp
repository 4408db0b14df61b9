/*
 * Starts a JVM inside the process through the JNI invocation API and turns what it prints into
 * engine log lines. The constructor checks the class path, builds the option list and creates the
 * JVM. From then on the JVM calls Print, which gathers text per thread and hands each finished
 * line to LogLine.
 */
#include "engine/platform/jni/EmbeddedJvm.h"

#include "engine/core/Log.h"

#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <stdexcept>

namespace engine {

namespace {

const char *CreateProblem(jint code)
{
	switch(code)
	{
		case JNI_ENOMEM:
			return "not enough memory";
		case JNI_EVERSION:
			return "the JVM does not offer JNI 1.6";
		case JNI_EINVAL:
			return "an option was not recognised";
		case JNI_EEXIST:
			return "a JVM already runs in this process";
		default:
			return "the JVM could not start (one that was destroyed cannot be replaced in the same process)";
	}
}

void LogLine(const std::string &line)
{
	bool complaint = line.rfind("WARNING", 0) == 0 || line.rfind("Error", 0) == 0;
	Log().log(complaint ? spdlog::level::warn : spdlog::level::info, "jvm: {}", line);
}

// The JVM's vfprintf hook. It prints a line in pieces, from many threads, so
// each thread gathers its own pieces until the line ends.
__attribute__((format(printf, 2, 0))) jint JNICALL Print(FILE *, const char *format, va_list args)
{
	thread_local std::string pending;
	// Formatting uses up a va_list, so the length is measured on a copy and args stays fresh for
	// the second pass.
	va_list measure;
	va_copy(measure, args);
	int length = std::vsnprintf(nullptr, 0, format, measure);
	va_end(measure);
	if(length <= 0)
		return length;
	std::size_t start = pending.size();
	// The extra byte holds the terminator that vsnprintf writes, and the next resize drops it.
	// With "ab" pending and "c\n" arriving, the size goes from 2 to 5 to 4, and the loop logs
	// "abc".
	pending.resize(start + static_cast<std::size_t>(length) + 1);
	std::vsnprintf(pending.data() + start, static_cast<std::size_t>(length) + 1, format, args);
	pending.resize(start + static_cast<std::size_t>(length));
	// One call may finish several lines or none. Empty lines are dropped, and text after the last
	// newline waits for the next call.
	for(std::size_t end = pending.find('\n'); end != std::string::npos; end = pending.find('\n'))
	{
		if(end > 0)
			LogLine(pending.substr(0, end));
		pending.erase(0, end + 1);
	}
	return length;
}

} // namespace

EmbeddedJvm::EmbeddedJvm(const std::vector<std::string> &classPath, const std::vector<std::string> &options)
{
	std::string joined;
	for(const std::string &entry : classPath)
	{
		if(entry.find(':') != std::string::npos)
			throw std::runtime_error("JVM class path entry \"" + entry + "\" contains ':', the path separator");
		if(!std::filesystem::exists(entry))
			throw std::runtime_error("JVM class path entry \"" + entry + "\" does not exist");
		joined += (joined.empty() ? "" : ":") + entry;
	}

	jsize running = 0;
	if(JNI_GetCreatedJavaVMs(nullptr, 0, &running) == JNI_OK && running > 0)
		throw std::runtime_error("cannot start a JVM: one already runs in this process, and HotSpot allows only one");

	// The JVM options point into these strings, so the list must be complete before the loop below
	// and must live until JNI_CreateJavaVM returns. "vfprintf" stays first because front()
	// receives the hook's address.
	std::vector<std::string> texts = {"vfprintf", "-Xrs"};
	if(!joined.empty())
		texts.push_back("-Djava.class.path=" + joined);
	texts.insert(texts.end(), options.begin(), options.end());
	std::vector<JavaVMOption> jvmOptions;
	for(std::string &text : texts)
		jvmOptions.push_back({text.data(), nullptr});
	jvmOptions.front().extraInfo = reinterpret_cast<void *>(&Print);

	JavaVMInitArgs args{};
	args.version = JNI_VERSION_1_6;
	args.nOptions = static_cast<jint>(jvmOptions.size());
	args.options = jvmOptions.data();
	args.ignoreUnrecognized = JNI_FALSE;
	void *created = nullptr;
	jint status = JNI_CreateJavaVM(&vm, &created, &args);
	if(status != JNI_OK)
	{
		vm = nullptr;
		throw std::runtime_error("cannot start a JVM: " + std::string(CreateProblem(status))
			+ " (JNI_CreateJavaVM returned " + std::to_string(status) + ")");
	}
	env = static_cast<JNIEnv *>(created);
}

EmbeddedJvm::~EmbeddedJvm()
{
	vm->DestroyJavaVM();
}

} // namespace engine
