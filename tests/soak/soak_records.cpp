// The randomized soak of the record store, on a data folder or on a private
// PostgreSQL server:
//
//   soak_records [--storage folder|server] [--processes N] [--operations N]
//                [--seconds S] [--random-start N] [--numbers N] [--race-rounds N]
//                [--copy-cuts N] [--without kills,sessions,restarts,disk-full]
//                [--recutil PATH]
//       Runs the soak (see SoakRun.h), prints its figures and every problem
//       found; exit status 0 when all checks passed, 1 when one failed, 2
//       when the run could not be set up. The random start is printed: the same one
//       gives every worker the same operations; when the kills and other
//       faults land still varies.
//   soak_records worker --data D --journal FILE --name NAME --random-start N
//                --operations N --seconds S --numbers N [--open-race --start-at NS]
//       One worker, started by the run.
#include "SoakRun.h"
#include "SoakWorker.h"

#include <QCoreApplication>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <map>
#include <string>
#include <type_traits>

namespace {

int usage(const std::string &problem)
{
    std::cerr << "soak_records: " << problem << "\n"
              << "usage: soak_records [--storage folder|server] [--processes N] [--operations N] [--seconds S]\n"
                 "                    [--random-start N] [--numbers N] [--race-rounds N] [--copy-cuts N]\n"
                 "                    [--without kills,sessions,restarts,disk-full] [--recutil PATH]\n";
    return 2;
}

// "--name value" pairs; a flag without a value ("--open-race") maps to "".
bool parse(int argc, char **argv, int first, std::map<std::string, std::string> &values, std::string &problem)
{
    for (int i = first; i < argc; ++i) {
        const std::string name = argv[i];
        if (name.rfind("--", 0) != 0) {
            problem = "unexpected " + name;
            return false;
        }
        const bool flag = name == "--open-race";
        if (!flag && i + 1 >= argc) {
            problem = name + " needs a value";
            return false;
        }
        values[name.substr(2)] = flag ? std::string() : argv[++i];
    }
    return true;
}

template <typename T>
T number(const std::map<std::string, std::string> &values, const char *name, T fallback)
{
    const auto found = values.find(name);
    if (found == values.end())
        return fallback;
    if constexpr (std::is_floating_point_v<T>)
        return T(std::stod(found->second));
    else if constexpr (std::is_unsigned_v<T>)
        return T(std::stoull(found->second));
    else
        return T(std::stoll(found->second));
}

int worker(const std::map<std::string, std::string> &values)
{
    soak::WorkerOptions options;
    options.data = values.count("data") ? values.at("data") : "";
    options.journal = values.count("journal") ? values.at("journal") : "";
    options.name = values.count("name") ? values.at("name") : "";
    if (options.data.empty() || options.journal.empty() || options.name.empty())
        return usage("a worker needs --data, --journal and --name");
    options.randomStart = number<std::uint64_t>(values, "random-start", 1);
    options.operations = number<std::int64_t>(values, "operations", options.operations);
    options.seconds = number<double>(values, "seconds", options.seconds);
    options.numbers = number<int>(values, "numbers", options.numbers);
    options.openRaceOnly = values.count("open-race") > 0;
    options.startAtNs = number<std::int64_t>(values, "start-at", 0);
    return soak::runWorker(options);
}

} // namespace

int main(int argc, char **argv)
{
    std::map<std::string, std::string> values;
    std::string problem;
    const bool isWorker = argc > 1 && std::string(argv[1]) == "worker";
    try {
        if (!parse(argc, argv, isWorker ? 2 : 1, values, problem))
            return usage(problem);
        if (isWorker)
            return worker(values);
        QCoreApplication application(argc, argv); // QProcess and the test server's helpers
        soak::RunOptions options;
        const std::string storage = values.count("storage") ? values.at("storage") : "folder";
        if (storage != "folder" && storage != "server")
            return usage("--storage is folder or server, not " + storage);
        options.onServer = storage == "server";
        options.processes = number<int>(values, "processes", options.processes);
        if (options.processes < 2 || options.processes > 8)
            return usage("--processes is 2 to 8");
        options.operations = number<std::int64_t>(values, "operations", options.operations);
        options.seconds = number<double>(values, "seconds", options.seconds);
        options.randomStart = number<std::uint64_t>(
            values, "random-start", std::uint64_t(std::chrono::system_clock::now().time_since_epoch().count()));
        options.numbers = number<int>(values, "numbers", options.numbers);
        options.raceRounds = number<int>(values, "race-rounds", options.raceRounds);
        options.copyCuts = number<int>(values, "copy-cuts", options.copyCuts);
        if (values.count("without"))
            for (std::string rest = values.at("without"); !rest.empty();) {
                const size_t comma = rest.find(',');
                const std::string fault = rest.substr(0, comma);
                rest = comma == std::string::npos ? std::string() : rest.substr(comma + 1);
                bool *left = fault == "kills" ? &options.kills
                    : fault == "sessions"     ? &options.sessionEnds
                    : fault == "restarts"     ? &options.serverRestarts
                    : fault == "disk-full"    ? &options.diskFull
                                              : nullptr;
                if (!left)
                    return usage("--without takes kills, sessions, restarts and disk-full, not " + fault);
                *left = false;
            }
        options.self = "/proc/self/exe";
        options.recutil = values.count("recutil") ? values.at("recutil") : RECUTIL_PATH;
        char self[4096];
        const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
        if (length > 0)
            options.self.assign(self, size_t(length));
        return soak::runSoak(options);
    } catch (const std::exception &error) {
        return usage(error.what());
    }
}
