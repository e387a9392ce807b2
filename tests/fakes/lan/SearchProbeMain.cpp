// vyr-search-probe: runs SearchDevSystem workers the way the add-device dialog does and
// prints what they report, one JSON object per line, for tests that run it inside a network
// namespace (also each tick of a worker's retry timer). Commands arrive on stdin, one a line: "start N", "stop N", "destroy N",
// "threads", "quit". Every line carries "t", the monotonic clock in milliseconds.
//
//   vyr-search-probe [--workers N] [--set key=value]...
#include "SearchDevSystem.h"

#include "search/SearchHelper.h"
#include "utility/Config.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSocketNotifier>
#include <QThread>

#include <chrono>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

std::mutex g_outputMutex;  // guards stdout

// Signal handlers may call this from a worker's thread while the main thread prints, so the lock
// keeps each line whole. The flush makes the line visible to the test at once, as stdout to a pipe
// is otherwise buffered in blocks.
void Print(QJsonObject object)
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    object["t"] = static_cast<double>(std::chrono::duration_cast<std::chrono::microseconds>(now).count() / 1000.0);
    const QByteArray line = QJsonDocument(object).toJson(QJsonDocument::Compact);
    std::lock_guard<std::mutex> lock(g_outputMutex);
    std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// Linux keeps one directory per thread in /proc/self/task, so the count includes the main thread
// and threads started by libraries. Compare two counts rather than expect a fixed number.
int ThreadCount()
{
    return static_cast<int>(QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

QJsonArray Devices(const QVector<YK::Protocol::Device::Info>& list)
{
    QJsonArray devices;
    for (const auto& info : list) {
        devices.append(QJsonObject{{"id", info.id},
                                   {"port", info.port},
                                   {"ip", QString::fromStdString(info.ip)},
                                   {"mac", QString::fromStdString(info.mac)},
                                   {"searchText4", QString::fromStdString(info.searchText4)},
                                   {"searchText5", QString::fromStdString(info.searchText5)},
                                   {"searchValue6", info.searchValue6},
                                   {"searchValue7", info.searchValue7},
                                   {"searchValue8", info.searchValue8},
                                   {"searchValue10", info.searchValue10},
                                   {"searchValue11", info.searchValue11},
                                   {"searchValue16", info.searchValue16}});
    }
    return devices;
}

// Tells the main thread from all others, which are reported as "search". It describes the thread
// that calls it, so it must be called inside the signal handler itself.
QString ThreadName()
{
    return QThread::currentThread() == QCoreApplication::instance()->thread() ? "main" : "search";
}

// Tells every timer tick the worker gets (its retry), before the worker handles it.
class TickLogger : public QObject {
public:
    explicit TickLogger(int index, QObject* parent)
        : QObject(parent)
        , m_index(index)
    {
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // "searching" is read before the worker reacts, so it shows the state that the tick finds.
        if (event->type() == QEvent::Timer)
            Print({{"event", "tick"}, {"worker", m_index}, {"searching", YK::Protocol::Device::SearchHelper::IsSearching()}});
        // False passes the event on; true would swallow the tick and the worker would not see it.
        return false;
    }

private:
    int m_index;
};

std::unique_ptr<SearchDevSystem> MakeWorker(int index)
{
    auto worker = std::make_unique<SearchDevSystem>();
    SearchDevSystem* raw = worker.get();
    // The worker is the parent of the filter, so the filter stays in the worker's thread, as Qt
    // requires of event filters, and is deleted with it.
    raw->installEventFilter(new TickLogger(index, raw));
    // Direct connections: each line is written where and when the signal is emitted.
    QObject::connect(raw, &SearchDevSystem::started, [index] {
        Print({{"event", "started"}, {"worker", index}, {"thread", ThreadName()}});
    });
    QObject::connect(raw, &SearchDevSystem::finished, [index] {
        Print({{"event", "finished"}, {"worker", index}, {"thread", ThreadName()}});
    });
    // The list is fetched during the emission, on the emitting thread, so the line shows the
    // devices as they are at that signal. Capturing raw is sound because the connection ends with
    // the worker.
    QObject::connect(raw, &SearchDevSystem::devListChanged, [index, raw] {
        Print({{"event", "devListChanged"}, {"worker", index}, {"thread", ThreadName()}, {"devices", Devices(raw->devList())}});
    });
    return worker;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int workerCount = 1;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == "--workers" && i + 1 < args.size()) {
            // Keeps the number within 1 to 8: "0" and text that is no number give 1, and "20"
            // gives 8.
            workerCount = qBound(1, args[++i].toInt(), 8);
        } else if (args[i] == "--set" && i + 1 < args.size()) {
            const QString setting = args[++i];
            const int equals = setting.indexOf('=');
            // Splits at the first '=', so "a=b=c" sets a to "b=c". An empty key is refused, while
            // "a=" sets an empty value.
            if (equals <= 0) {
                std::fprintf(stderr, "vyr-search-probe: --set wants key=value\n");
                return 2;
            }
            // Applied while the arguments are read, before the first worker is made, so
            // constructors already see the overrides.
            YK::Utility::Config::Override(setting.left(equals).toStdString(), setting.mid(equals + 1).toStdString());
        } else {
            std::fprintf(stderr, "usage: vyr-search-probe [--workers N] [--set key=value]...\n");
            return 2;
        }
    }

    std::vector<std::unique_ptr<SearchDevSystem>> workers;
    for (int i = 0; i < workerCount; ++i)
        workers.push_back(MakeWorker(i));

    // Runs one command on the main thread and answers with a line. A missing number, or one that
    // cannot be read, means worker 0, so "start" equals "start 0".
    const auto run = [&](const QString& line) {
        const QStringList words = line.split(' ', Qt::SkipEmptyParts);
        if (words.isEmpty())
            return;
        const QString command = words[0];
        const int index = words.size() > 1 ? words[1].toInt() : 0;
        if (command == "quit") {
            // Just asks the event loop to end; further lines that came in the same read are still
            // carried out.
            app.quit();
            return;
        }
        if (command == "threads") {
            Print({{"event", "threads"}, {"count", ThreadCount()}});
            return;
        }
        // A destroyed worker leaves an empty slot, so the numbers of the others stay the same and
        // a later command for it gives an error line.
        if (index < 0 || index >= static_cast<int>(workers.size()) || !workers[index]) {
            Print({{"event", "error"}, {"line", line}});
            return;
        }
        if (command == "start") {
            workers[index]->Start();
        } else if (command == "stop") {
            workers[index]->Stop();
        } else if (command == "destroy") {
            // The destructor runs to its end here, so the thread count printed next shows what is
            // left after it.
            workers[index].reset();
            Print({{"event", "destroyed"}, {"worker", index}, {"threads", ThreadCount()}});
            return;
        } else {
            Print({{"event", "error"}, {"line", line}});
            return;
        }
        // Written after the call has returned, so lines for signals emitted during the call come
        // before it. A test can use "done" as the border between the two.
        Print({{"event", "done"},
               {"command", command},
               {"worker", index},
               {"searching", YK::Protocol::Device::SearchHelper::IsSearching()}});
    };

    // Commands are read on the main thread as they come; the end of stdin ends the probe.
    QByteArray pending;
    // The notifier fires from the event loop, so a command does not interrupt a slot that runs on
    // the main thread, and a long command holds back main-thread timers.
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[512];
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (got <= 0) {
            // At its end stdin stays readable, so the notifier is switched off to keep it from
            // firing again before the loop has ended.
            input.setEnabled(false);
            app.quit();
            return;
        }
        // A read can end in the middle of a command. The rest waits in pending, so "sta" followed
        // by "rt 0" and a newline runs as one "start 0". Decoding whole lines also keeps a
        // character of several bytes together.
        pending.append(buffer, static_cast<int>(got));
        for (int end = pending.indexOf('\n'); end >= 0; end = pending.indexOf('\n')) {
            const QString line = QString::fromUtf8(pending.left(end)).trimmed();
            pending.remove(0, end + 1);
            run(line);
        }
    });

    // The thread count here is the baseline, with the workers made but not started. Commands sent
    // before this line wait in the pipe until exec runs.
    Print({{"event", "ready"}, {"workers", workerCount}, {"threads", ThreadCount()}});
    const int code = app.exec();
    // Destroys the workers while app still exists, since ThreadName uses it in their signal
    // handlers. "bye" therefore comes after the last line a worker's destructor can cause.
    workers.clear();
    Print({{"event", "bye"}});
    return code;
}
