// The Python module ofx_analyzer: one call analyses an OFX file (a path or
// its bytes) and gives its findings and what it holds, with dates as
// datetime and amounts as decimal.Decimal.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <ofx-analyzer/Run.h>
#include <ofx-analyzer/ofx-analyzer.h>

namespace py = pybind11;
using namespace pybind11::literals;

namespace {

// The Python types the values are made of, imported once as the module is.
struct PythonTypes {
    py::object datetime;
    py::object timedelta;
    py::object timezone;
    py::object decimal;
};
PythonTypes* types = nullptr;

py::object DateOf(const ofxanalyzer::DateTime& date) {
    if (!date.valid) {
        return py::none();
    }
    py::object zone = py::none();
    if (date.hasZone) {
        const py::object offset = types->timedelta("minutes"_a = date.zoneOffsetMinutes);
        zone = date.zoneName.empty() ? types->timezone(offset) : types->timezone(offset, date.zoneName);
    }
    return types->datetime(date.year, date.month, date.day, date.hour, date.minute, date.second,
                           date.millisecond * 1000, zone);
}

py::object DecimalOf(const ofxanalyzer::Amount& amount) {
    return amount.valid ? types->decimal(amount.Decimal()) : py::object(py::none());
}

py::object Line(const ofxanalyzer::Place& place) {
    return place.line == 0 ? py::object(py::none()) : py::object(py::int_(place.line));
}

// A finding as --format=json writes it, key for key and in its order.
py::dict FindingDict(const ofxanalyzer::Finding& finding) {
    py::dict out;
    out["check"] = finding.check;
    out["severity"] = finding.severity;
    out["aggregate"] = finding.aggregate;
    if (finding.fitid) {
        out["fitid"] = *finding.fitid;
    }
    if (finding.uniqueid) {
        out["uniqueid"] = *finding.uniqueid;
    }
    if (finding.value) {
        out["element"] = finding.element.value_or(std::string());
        out["value"] = *finding.value;
    }
    if (!finding.calculated.empty()) {
        out["calculated_total"] = finding.calculated;
    }
    out["message"] = finding.message;
    out["text"] = finding.text;
    if (finding.place.line != 0) {
        out["line"] = finding.place.line;
        out["column"] = finding.place.column;
    }
    if (finding.elementPlace.line != 0) {
        out["element_line"] = finding.elementPlace.line;
        out["element_column"] = finding.elementPlace.column;
    }
    if (!finding.hint.empty()) {
        out["hint"] = finding.hint;
    }
    if (!finding.related.empty()) {
        py::list related;
        for (const ofxanalyzer::RelatedPlace& place : finding.related) {
            py::dict note;
            note["message"] = place.message;
            if (place.place.line != 0) {
                note["line"] = place.place.line;
                note["column"] = place.place.column;
            }
            related.append(std::move(note));
        }
        out["related"] = std::move(related);
    }
    return out;
}

// What analyze() gives: the library's result, each of its lists made into
// Python objects when first asked for (a caller that only asks .ok pays for
// none), and kept.
class PyResult {
public:
    explicit PyResult(ofxanalyzer::Result result) : m_result(std::move(result)), m_ok(m_result.Ok()) {}

    bool Ok() const { return m_ok; }
    const ofxanalyzer::Result& Get() const { return m_result; }
    const py::list& ParserErrors() { return ListOf(m_parserErrors, m_result.parserErrors); }
    const py::list& Findings() { return ListOf(m_findings, m_result.findings); }
    const py::list& Statements() { return ListOf(m_statements, m_result.statements); }
    const py::list& Transactions() { return ListOf(m_transactions, m_result.transactions); }
    const py::list& Securities() { return ListOf(m_securities, m_result.securities); }
    const py::list& Positions() { return ListOf(m_positions, m_result.positions); }

private:
    // The list, made from the items the first time (which then move into it).
    template <typename Item>
    static const py::list& ListOf(std::optional<py::list>& list, std::vector<Item>& items) {
        if (!list) {
            py::list made(items.size());
            for (std::size_t i = 0; i < items.size(); ++i) {
                made[i] = py::cast(std::move(items[i]));
            }
            items.clear();
            items.shrink_to_fit();
            list = std::move(made);
        }
        return *list;
    }

    ofxanalyzer::Result m_result;
    bool m_ok;
    std::optional<py::list> m_parserErrors;
    std::optional<py::list> m_findings;
    std::optional<py::list> m_statements;
    std::optional<py::list> m_transactions;
    std::optional<py::list> m_securities;
    std::optional<py::list> m_positions;
};

// A Result as Python holds it: an object of the module's own type, made and
// freed without the registry of pybind11's instances, which every thread
// would write to under the lock.
struct ResultObject {
    PyObject_HEAD
    PyResult* result;
    PyObject* weakrefs;
};

// Made ready as the module is imported.
PyTypeObject resultType{};

PyObject* NewResultObject(std::unique_ptr<PyResult> result) {
    ResultObject* object = PyObject_New(ResultObject, &resultType);
    if (object == nullptr) {
        return nullptr;
    }
    object->result = result.release();
    object->weakrefs = nullptr;
    return reinterpret_cast<PyObject*>(object);
}

void ResultDealloc(PyObject* self) {
    auto* object = reinterpret_cast<ResultObject*>(self);
    if (object->weakrefs != nullptr) {
        PyObject_ClearWeakRefs(self);
    }
    delete object->result;
    PyObject_Free(self);
}

// select= and ignore=: None, one string (ids separated by commas) or an
// iterable of strings.
std::vector<std::string> CheckList(const py::object& value, const char* name) {
    std::vector<std::string> ids;
    if (value.is_none()) {
        return ids;
    }
    if (py::isinstance<py::str>(value)) {
        ids.push_back(value.cast<std::string>());
        return ids;
    }
    if (!py::isinstance<py::iterable>(value)) {
        throw py::type_error(std::string(name) + " must be None, a string or an iterable of strings");
    }
    for (const py::handle item : value) {
        if (!py::isinstance<py::str>(item)) {
            throw py::type_error(std::string(name) + " must hold strings only");
        }
        ids.push_back(item.cast<std::string>());
    }
    return ids;
}

// The interpreter's lock, let go for an analysis and taken back after it.
//
// Threads that analyse small files at once hand the lock from one to the
// next at every call. A thread that waits for it inside the interpreter
// sleeps, and a sleeping thread takes tens to hundreds of microseconds to
// wake (most on a virtual machine, whose idle processors are halted): longer
// than the lock is held and about as long as a small file's analysis. The
// lock then lies unused while the next thread wakes, and eight threads gain
// little over one.
//
// A thread back from its analysis therefore first waits for its turn here,
// spinning briefly, and asks the interpreter for the lock only when no other
// thread that took it through here still holds or is taking it: the lock is
// then free and taken at once. The turn is only a hint. A thread that holds
// the lock for longer Python work, has ended, or took it elsewhere (another
// module, the interpreter's own switching) costs the spinners a short wait,
// after which they ask the interpreter as anyone does; and no thread spins
// longer than kMostSpin in all, so a busy interpreter costs at most that.
// A thread still taking the lock is waited for far longer (kTakingLong),
// since one that waits inside the interpreter is best left alone; a mark
// that old is let go as well, so that a turn never stays taken (by a thread
// waiting behind long Python work, or in a child of fork, where the thread
// that marked it is gone).
namespace lock_turn {

using Clock = std::chrono::steady_clock;
constexpr std::int64_t kHeldLong = std::chrono::nanoseconds(std::chrono::microseconds(20)).count();
constexpr std::int64_t kTakingLong = std::chrono::nanoseconds(std::chrono::milliseconds(2)).count();
constexpr std::int64_t kMostSpin = std::chrono::nanoseconds(std::chrono::microseconds(500)).count();
constexpr int kPausesBeforeYield = 2048;

// 0: no thread of ours holds the lock or is taking it. Below 0: a thread is
// taking it, since -turn. Above 0: a thread has held it since turn.
std::atomic<std::int64_t> turn{0};
// This thread's mark in turn while it holds the lock, else 0.
thread_local std::int64_t mine = 0;

std::int64_t Now() {
    // Never 0, which means free.
    return std::max<std::int64_t>(1, Clock::now().time_since_epoch().count());
}

void Pause(int spins) {
    if (spins < kPausesBeforeYield) {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#elif defined(__aarch64__)
        asm volatile("yield");
#endif
    } else {
        // More threads than processors: let the holder run.
        ::sched_yield();
    }
}

// Waits for the turn; the mark to hold it by, or 0 when it was not had.
std::int64_t Claim() {
    const std::int64_t start = Now();
    std::int64_t now = start;
    for (int spins = 0;; ++spins) {
        std::int64_t current = turn.load(std::memory_order_relaxed);
        const bool free = current == 0 || (current > 0 && now - current > kHeldLong) ||
                          (current < 0 && now + current > kTakingLong);
        if (free && turn.compare_exchange_strong(current, -now, std::memory_order_acquire)) {
            return -now;
        }
        if (spins % 16 == 15) {
            now = Now();
            if (now - start > kMostSpin) {
                return 0;
            }
        }
        Pause(spins);
    }
}

// The interpreter's lock let go while it lives, taken back at its end.
class Unlocked {
public:
    Unlocked() : m_state(PyEval_SaveThread()) {
        if (std::int64_t held = mine; held != 0) {
            turn.compare_exchange_strong(held, 0, std::memory_order_release);
            mine = 0;
        }
    }
    ~Unlocked() {
        std::int64_t taking = Claim();
        PyEval_RestoreThread(m_state);
        if (taking != 0) {
            const std::int64_t held = Now();
            if (turn.compare_exchange_strong(taking, held, std::memory_order_relaxed)) {
                mine = held;
            }
        }
    }
    Unlocked(const Unlocked&) = delete;
    Unlocked& operator=(const Unlocked&) = delete;

private:
    PyThreadState* m_state;
};

}  // namespace lock_turn

// The result is made, and the library's moved into it, while the lock is
// released: threads that analyse small files at once queue for the lock
// at every call, and each microsecond it is held is one they all wait.
// What analyze() and analyze_many() take as options.
ofxanalyzer::Options OptionsOf(bool validate, const py::object& select, const py::object& ignore,
                               bool writeParserOutputs) {
    ofxanalyzer::Options options;
    options.validate = validate;
    options.select = CheckList(select, "select");
    options.ignore = CheckList(ignore, "ignore");
    options.writeParserOutputs = writeParserOutputs;
    return options;
}

// A source as the analysis takes it: a path, or a copy of the bytes, so
// that they cannot change while the lock is released.
struct Source {
    std::string text;
    bool isBytes = false;
};

Source SourceOf(const py::handle& source) {
    if (py::isinstance<py::bytes>(source) || py::isinstance<py::bytearray>(source) ||
        py::isinstance<py::memoryview>(source)) {
        const py::buffer_info buffer = py::reinterpret_borrow<py::buffer>(source).request();
        return {std::string(static_cast<const char*>(buffer.ptr),
                            static_cast<std::size_t>(buffer.size * buffer.itemsize)),
                true};
    }
    const py::object path = py::reinterpret_steal<py::object>(PyOS_FSPath(source.ptr()));
    if (!path) {
        throw py::error_already_set();
    }
    if (!py::isinstance<py::str>(path)) {
        throw py::type_error("a path must be a str or os.PathLike of str; bytes are the file's content");
    }
    return {path.cast<std::string>(), false};
}

ofxanalyzer::Result AnalyzeSource(const Source& source, const ofxanalyzer::Options& options) {
    return source.isBytes ? ofxanalyzer::AnalyzeBytes(source.text, options)
                          : ofxanalyzer::Analyze(source.text, options);
}

std::unique_ptr<PyResult> AnalyzeObject(const py::object& source, bool validate, const py::object& select,
                                        const py::object& ignore, bool writeParserOutputs) {
    const ofxanalyzer::Options options = OptionsOf(validate, select, ignore, writeParserOutputs);
    const Source taken = SourceOf(source);
    std::unique_ptr<PyResult> made;
    {
        const lock_turn::Unlocked unlocked;
        made = std::make_unique<PyResult>(AnalyzeSource(taken, options));
    }
    if (made->Get().status == ofxanalyzer::Status::InvalidOptions) {
        throw py::value_error(made->Get().error);
    }
    return made;
}

// analyze_many(): every source on threads of the library's own, with the
// lock released until all are done but for a look, every 50 ms, at whether
// the program was interrupted (Ctrl-C), which stops the files not begun.
py::list AnalyzeMany(const py::object& sources, bool validate, const py::object& select, const py::object& ignore,
                     bool writeParserOutputs, unsigned jobs) {
    const ofxanalyzer::Options options = OptionsOf(validate, select, ignore, writeParserOutputs);
    for (const std::vector<std::string>* ids : {&options.select, &options.ignore}) {
        for (const std::string& id : *ids) {
            std::vector<std::string> items;
            if (const std::string unknown = ofxanalyzer::CheckIdsIn(id, items); !unknown.empty()) {
                throw py::value_error("unknown check: " + unknown);
            }
        }
    }
    // One path or one file's bytes is a source, not a list of them (a str
    // would otherwise be taken letter by letter).
    if (py::isinstance<py::str>(sources) || py::isinstance<py::bytes>(sources) ||
        py::isinstance<py::bytearray>(sources) || py::isinstance<py::memoryview>(sources) ||
        PyObject_HasAttrString(sources.ptr(), "__fspath__") == 1) {
        throw py::type_error("analyze_many() takes an iterable of sources; analyze() takes one");
    }
    std::vector<Source> taken;
    for (const py::handle source : py::iter(sources)) {
        taken.push_back(SourceOf(source));
    }
    std::vector<std::unique_ptr<PyResult>> made(taken.size());
    bool interrupted = false;
    if (!taken.empty()) {
        const unsigned workers = static_cast<unsigned>(
            std::min<std::size_t>(jobs == 0 ? ofxanalyzer::ProcessorsAvailable() : jobs, taken.size()));
        std::atomic<std::size_t> next{0};
        std::atomic<bool> stop{false};
        std::mutex mutex;
        std::condition_variable ended;
        unsigned running = workers;
        PyThreadState* state = PyEval_SaveThread();
        {
            ofxanalyzer::ThreadPool pool(workers);
            ofxanalyzer::TaskGroup group(&pool);
            for (unsigned worker = 0; worker < workers; ++worker) {
                group.Run([&] {
                    for (std::size_t index = next++; index < taken.size() && !stop; index = next++) {
                        made[index] = std::make_unique<PyResult>(AnalyzeSource(taken[index], options));
                    }
                    const std::lock_guard lock(mutex);
                    --running;
                    ended.notify_one();
                });
            }
            std::unique_lock lock(mutex);
            while (!ended.wait_for(lock, std::chrono::milliseconds(50), [&] { return running == 0; })) {
                lock.unlock();
                PyEval_RestoreThread(state);
                interrupted = interrupted || PyErr_CheckSignals() != 0;
                state = PyEval_SaveThread();
                stop = interrupted;
                lock.lock();
            }
            lock.unlock();
            group.Wait();
        }
        PyEval_RestoreThread(state);
    }
    if (interrupted) {
        throw py::error_already_set();
    }
    py::list results(made.size());
    for (std::size_t index = 0; index < made.size(); ++index) {
        PyObject* object = NewResultObject(std::move(made[index]));
        if (object == nullptr) {
            throw py::error_already_set();
        }
        PyList_SET_ITEM(results.ptr(), static_cast<Py_ssize_t>(index), object);
    }
    return results;
}

template <typename Type>
std::string Repr(const char* name, const Type& value, std::size_t line) {
    return std::string("<ofx_analyzer.") + name + " " + value + " line " + std::to_string(line) + ">";
}

// The interpreter's lock is held from the call until the lock is released,
// and again from the analysis's end until the result is returned: threads
// that analyse small files at once wait for the lock at every call, and the
// shorter it is held the less each waits. analyze() is therefore a function
// of the interpreter's own fast calling convention (arguments as an array,
// keywords by name), with no tuple, dict or overload resolution made for the
// call; its arguments are read as pybind11 would read them.

constexpr const char* kAnalyzeNames[] = {"source", "validate", "select", "ignore", "write_parser_outputs"};
constexpr Py_ssize_t kAnalyzeArguments = 5;

// validate= and write_parser_outputs=: True, False, None (False), or an
// object the interpreter can take as a truth value through its number
// protocol (a numpy.bool_, an int), as pybind11 converts a bool argument.
bool FlagOf(PyObject* value, const char* name) {
    if (value == nullptr || value == Py_False || value == Py_None) {
        return false;
    }
    if (value == Py_True) {
        return true;
    }
    if (const PyNumberMethods* number = Py_TYPE(value)->tp_as_number; number != nullptr && number->nb_bool) {
        const int truth = number->nb_bool(value);
        if (truth == 0 || truth == 1) {
            return truth == 1;
        }
        PyErr_Clear();
    }
    throw py::type_error(std::string("analyze(): ") + name + " must be a bool");
}

PyObject* AnalyzeCall(PyObject*, PyObject* const* arguments, Py_ssize_t positional, PyObject* keywordNames) {
    try {
        if (positional > 1) {
            throw py::type_error("analyze() takes 1 positional argument but " + std::to_string(positional) +
                                 " were given");
        }
        PyObject* given[kAnalyzeArguments] = {positional == 1 ? arguments[0] : nullptr};
        const Py_ssize_t keywords = keywordNames == nullptr ? 0 : PyTuple_GET_SIZE(keywordNames);
        for (Py_ssize_t k = 0; k < keywords; ++k) {
            PyObject* name = PyTuple_GET_ITEM(keywordNames, k);
            Py_ssize_t index = 0;
            while (index < kAnalyzeArguments && PyUnicode_CompareWithASCIIString(name, kAnalyzeNames[index]) != 0) {
                ++index;
            }
            if (index == kAnalyzeArguments) {
                throw py::type_error("analyze() got an unexpected keyword argument '" +
                                     py::reinterpret_borrow<py::str>(name).cast<std::string>() + "'");
            }
            if (given[index] != nullptr) {
                throw py::type_error(std::string("analyze() got multiple values for argument '") +
                                     kAnalyzeNames[index] + "'");
            }
            given[index] = arguments[positional + k];
        }
        if (given[0] == nullptr) {
            throw py::type_error("analyze() missing required argument 'source'");
        }
        const auto object = [](PyObject* value) {
            return value == nullptr ? py::object(py::none()) : py::reinterpret_borrow<py::object>(value);
        };
        std::unique_ptr<PyResult> made = AnalyzeObject(object(given[0]), FlagOf(given[1], "validate"), object(given[2]),
                                                       object(given[3]), FlagOf(given[4], "write_parser_outputs"));
        return NewResultObject(std::move(made));
    } catch (py::error_already_set& error) {
        error.restore();
    } catch (const py::builtin_exception& error) {
        error.set_error();
    } catch (const std::bad_alloc&) {
        PyErr_NoMemory();
    } catch (const std::exception& error) {
        PyErr_SetString(PyExc_RuntimeError, error.what());
    }
    return nullptr;
}

constexpr const char kAnalyzeDoc[] =
    "analyze(source, *, validate=False, select=None, ignore=None, write_parser_outputs=False)\n--\n\n"
    "Analyses an OFX file and returns its Result.\n\n"
    "source: the file's path (str or os.PathLike), or its content (bytes,\n"
    "bytearray or memoryview). validate: also check the file against the OFX\n"
    "standard. select, ignore: the checks to make or leave out, by id or family\n"
    "(a list of strings, or one string of them separated by commas). \n"
    "write_parser_outputs: write the parser's NAME.OR1 and NAME.TR1 beside a\n"
    "file given by path, as the command line does (off: nothing is written).\n\n"
    "A file that cannot be read or fails the parser gives a Result that says so;\n"
    "an unknown check id raises ValueError. The lock of the interpreter is\n"
    "released while the file is analysed, so threads analyse files in parallel.";

PyMethodDef analyzeDefinition = {"analyze", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(&AnalyzeCall)),
                                 METH_FASTCALL | METH_KEYWORDS, kAnalyzeDoc};

// The attributes of a Result, each a descriptor of the type's own that
// reads the result straight: a pybind11 property passes through its
// dispatcher at every read, several times the read's own cost, and an
// importer reads some of them after every call, under the interpreter's lock.
template <PyObject* (*Read)(PyResult&)>
PyObject* ResultAttribute(PyObject* self, void*) {
    try {
        return Read(*reinterpret_cast<ResultObject*>(self)->result);
    } catch (py::error_already_set& error) {
        error.restore();
    } catch (const py::builtin_exception& error) {
        error.set_error();
    } catch (const std::exception& error) {
        PyErr_SetString(PyExc_RuntimeError, error.what());
    }
    return nullptr;
}

PyObject* ReadOk(PyResult& r) { return PyBool_FromLong(r.Ok() ? 1 : 0); }
PyObject* ReadStatus(PyResult& r) { return py::cast(ofxanalyzer::StatusName(r.Get().status)).release().ptr(); }
PyObject* ReadError(PyResult& r) { return py::cast(r.Get().error).release().ptr(); }
PyObject* ReadParserPassed(PyResult& r) { return PyBool_FromLong(r.Get().parserPassed ? 1 : 0); }
PyObject* ReadCharset(PyResult& r) { return py::cast(r.Get().charset).release().ptr(); }
PyObject* ReadParserErrors(PyResult& r) { return py::list(r.ParserErrors()).release().ptr(); }
PyObject* ReadFindings(PyResult& r) { return py::list(r.Findings()).release().ptr(); }
PyObject* ReadStatements(PyResult& r) { return py::list(r.Statements()).release().ptr(); }
PyObject* ReadTransactions(PyResult& r) { return py::list(r.Transactions()).release().ptr(); }
PyObject* ReadSecurities(PyResult& r) { return py::list(r.Securities()).release().ptr(); }
PyObject* ReadPositions(PyResult& r) { return py::list(r.Positions()).release().ptr(); }

PyGetSetDef resultAttributes[] = {
    {"ok", &ResultAttribute<&ReadOk>, nullptr,
     "True when the file passed the parser and every stage ran with no finding of severity ERROR.", nullptr},
    {"status", &ResultAttribute<&ReadStatus>, nullptr,
     "'completed', 'failed-parse', 'failed-read', 'out-of-memory' or 'failed'.", nullptr},
    {"error", &ResultAttribute<&ReadError>, nullptr,
     "Why the analysis could not run (a file that cannot be read, ...); else ''.", nullptr},
    {"parser_passed", &ResultAttribute<&ReadParserPassed>, nullptr,
     "True when the parser found the file's syntax sound.", nullptr},
    {"charset", &ResultAttribute<&ReadCharset>, nullptr,
     "The header's CHARSET, where it gives one; texts are decoded by it.", nullptr},
    {"parser_errors", &ResultAttribute<&ReadParserErrors>, nullptr, "The parser's errors (ParserError).", nullptr},
    {"findings", &ResultAttribute<&ReadFindings>, nullptr, "The checks' findings (Finding), in report order.", nullptr},
    {"statements", &ResultAttribute<&ReadStatements>, nullptr, "The statements (Statement), in file order.", nullptr},
    {"transactions", &ResultAttribute<&ReadTransactions>, nullptr,
     "The banking and investment transactions (Transaction), in file order.", nullptr},
    {"securities", &ResultAttribute<&ReadSecurities>, nullptr, "The securities (Security), in file order.", nullptr},
    {"positions", &ResultAttribute<&ReadPositions>, nullptr, "The positions (Position), in file order.", nullptr},
    {nullptr, nullptr, nullptr, nullptr, nullptr},
};

PyObject* ResultRepr(PyObject* self) {
    const PyResult& r = *reinterpret_cast<ResultObject*>(self)->result;
    const std::string text = std::string("<ofx_analyzer.Result ") + ofxanalyzer::StatusName(r.Get().status) +
                             (r.Ok() ? " ok" : " not ok") + ">";
    return PyUnicode_FromStringAndSize(text.data(), static_cast<Py_ssize_t>(text.size()));
}

}  // namespace

PYBIND11_MODULE(ofx_analyzer, module) {
    module.doc() =
        "Parses, checks and validates OFX statement files.\n\n"
        "analyze() takes a file's path or its bytes and gives a Result: whether the file\n"
        "passed, the parser's errors, the findings of the checks with their lines and\n"
        "hints, and the statements, transactions, securities and positions it holds.";

    const py::module_ datetime = py::module_::import("datetime");
    types = new PythonTypes{datetime.attr("datetime"), datetime.attr("timedelta"), datetime.attr("timezone"),
                            py::module_::import("decimal").attr("Decimal")};

    py::class_<ofxanalyzer::RelatedPlace>(module, "RelatedPlace", "Another place a finding points at.")
        .def_property_readonly(
            "message", [](const ofxanalyzer::RelatedPlace& r) { return r.message; },
            "What is at that place, e.g. the first use of a FITID.")
        .def_property_readonly(
            "line", [](const ofxanalyzer::RelatedPlace& r) { return Line(r.place); },
            "The place's line (from 1), or None.")
        .def_property_readonly(
            "column", [](const ofxanalyzer::RelatedPlace& r) { return r.place.column; },
            "The place's column in bytes (from 1); 0 when unknown.");

    py::class_<ofxanalyzer::Finding>(module, "Finding", "What a check found, with its place in the file.")
        .def_readonly("check", &ofxanalyzer::Finding::check, "The check's stable id, e.g. 'fitid-uniqueness'.")
        .def_readonly("severity", &ofxanalyzer::Finding::severity, "'ERROR', 'WARNING' or 'NOTE'.")
        .def_readonly("aggregate", &ofxanalyzer::Finding::aggregate, "Start tag of the record, e.g. '<BUYSTOCK>'.")
        .def_readonly("fitid", &ofxanalyzer::Finding::fitid, "The record's FITID, or None.")
        .def_readonly("uniqueid", &ofxanalyzer::Finding::uniqueid, "The record's UNIQUEID, or None.")
        .def_readonly("element", &ofxanalyzer::Finding::element, "Start tag of the element it is about, or None.")
        .def_readonly("value", &ofxanalyzer::Finding::value, "That element's text, or None.")
        .def_readonly("calculated", &ofxanalyzer::Finding::calculated,
                      "The total the amounts give, where the check computes one; else ''.")
        .def_readonly("message", &ofxanalyzer::Finding::message, "What is wrong, in one line.")
        .def_readonly("text", &ofxanalyzer::Finding::text, "The finding as the text report writes it.")
        .def_readonly("hint", &ofxanalyzer::Finding::hint, "How to mend it, where the check gives one; else ''.")
        .def_readonly("related", &ofxanalyzer::Finding::related, "Other places it points at (RelatedPlace).")
        .def_property_readonly(
            "line", [](const ofxanalyzer::Finding& f) { return Line(f.place); },
            "Line of the record's start tag (from 1, header included), or None.")
        .def_property_readonly(
            "column", [](const ofxanalyzer::Finding& f) { return f.place.column; },
            "Column of the record's start tag in bytes (from 1); 0 when unknown.")
        .def_property_readonly(
            "element_line", [](const ofxanalyzer::Finding& f) { return Line(f.elementPlace); },
            "Line of the element's start tag, or None.")
        .def_property_readonly(
            "element_column", [](const ofxanalyzer::Finding& f) { return f.elementPlace.column; },
            "Column of the element's start tag; 0 when unknown.")
        .def("as_dict", &FindingDict, "The finding as a dict, as the command line's --format=json writes it.")
        .def("__repr__",
             [](const ofxanalyzer::Finding& f) { return Repr("Finding", f.check + " " + f.severity, f.place.line); });

    py::class_<ofxanalyzer::ParserError>(module, "ParserError",
                                         "An error of the parser, which checks the syntax first.")
        .def_readonly("code", &ofxanalyzer::ParserError::code, "The error's number, e.g. 104.")
        .def_readonly("severity", &ofxanalyzer::ParserError::severity,
                      "'E' (the parse went on), 'F' (it stopped) or ''.")
        .def_readonly("type", &ofxanalyzer::ParserError::type, "'M' markup, 'S' structure, 'D' document, ... or ''.")
        .def_readonly("message", &ofxanalyzer::ParserError::message, "What is wrong.")
        .def_readonly("other_info", &ofxanalyzer::ParserError::otherInfo, "Where and why, in more words.")
        .def_property_readonly(
            "line", [](const ofxanalyzer::ParserError& e) { return Line(e.place); },
            "The error's line (from 1, header included), or None.")
        .def_property_readonly(
            "column", [](const ofxanalyzer::ParserError& e) { return e.place.column; },
            "The error's column in bytes (from 1); 0 when unknown.")
        .def("__repr__", [](const ofxanalyzer::ParserError& e) {
            return Repr("ParserError", std::to_string(e.code), e.place.line);
        });

    py::class_<ofxanalyzer::Account>(module, "Account", "The account a statement is for.")
        .def_readonly("kind", &ofxanalyzer::Account::kind, "'BANKACCTFROM', 'CCACCTFROM', 'INVACCTFROM', or ''.")
        .def_readonly("bank_id", &ofxanalyzer::Account::bankId, "BANKID.")
        .def_readonly("branch_id", &ofxanalyzer::Account::branchId, "BRANCHID.")
        .def_readonly("broker_id", &ofxanalyzer::Account::brokerId, "BROKERID.")
        .def_readonly("account_id", &ofxanalyzer::Account::accountId, "ACCTID.")
        .def_readonly("account_type", &ofxanalyzer::Account::accountType, "ACCTTYPE.");

    py::class_<ofxanalyzer::Statement>(module, "Statement", "A bank, credit card or investment statement.")
        .def_readonly("kind", &ofxanalyzer::Statement::kind, "'STMTRS', 'CCSTMTRS' or 'INVSTMTRS'.")
        .def_readonly("currency", &ofxanalyzer::Statement::currency, "CURDEF.")
        .def_readonly("account", &ofxanalyzer::Statement::account, "The statement's Account.")
        .def_readonly("line", &ofxanalyzer::Statement::line, "Line of its start tag.")
        .def("__repr__", [](const ofxanalyzer::Statement& s) {
            return Repr("Statement", s.kind + " " + s.account.accountId, s.line);
        });

    py::class_<ofxanalyzer::Transaction>(module, "Transaction", "A banking (STMTTRN) or investment transaction.")
        .def_readonly("aggregate", &ofxanalyzer::Transaction::aggregate, "'STMTTRN', 'BUYSTOCK', ...")
        .def_readonly("type", &ofxanalyzer::Transaction::type,
                      "TRNTYPE of a banking transaction; the aggregate of an investment one.")
        .def_property_readonly(
            "posted", [](const ofxanalyzer::Transaction& t) { return DateOf(t.posted); },
            "DTPOSTED (DTTRADE of an investment transaction) as a datetime, with its time "
            "zone when the file gives one; None when absent or no date.")
        .def_property_readonly(
            "posted_text", [](const ofxanalyzer::Transaction& t) { return t.posted.text; },
            "The date as the file writes it.")
        .def_property_readonly(
            "amount", [](const ofxanalyzer::Transaction& t) { return DecimalOf(t.amount); },
            "TRNAMT (TOTAL of an investment transaction) as a decimal.Decimal; None when "
            "absent or no number.")
        .def_property_readonly(
            "amount_text", [](const ofxanalyzer::Transaction& t) { return t.amount.text; },
            "The amount as the file writes it.")
        .def_readonly("fitid", &ofxanalyzer::Transaction::fitid, "FITID.")
        .def_readonly("name", &ofxanalyzer::Transaction::name, "NAME (the payee's, where it has a PAYEE).")
        .def_readonly("memo", &ofxanalyzer::Transaction::memo, "MEMO.")
        .def_readonly("unique_id", &ofxanalyzer::Transaction::uniqueId,
                      "UNIQUEID of an investment transaction's security.")
        .def_readonly("statement", &ofxanalyzer::Transaction::statement,
                      "Index into Result.statements of the statement it lies in, or None.")
        .def_readonly("line", &ofxanalyzer::Transaction::line, "Line of its start tag.")
        .def("__repr__", [](const ofxanalyzer::Transaction& t) {
            return Repr("Transaction", t.type + " " + t.fitid + " " + t.amount.text, t.line);
        });

    py::class_<ofxanalyzer::Security>(module, "Security", "A security of the security list.")
        .def_readonly("aggregate", &ofxanalyzer::Security::aggregate, "'STOCKINFO', 'MFINFO', ...")
        .def_readonly("unique_id", &ofxanalyzer::Security::uniqueId, "UNIQUEID.")
        .def_readonly("unique_id_type", &ofxanalyzer::Security::uniqueIdType, "UNIQUEIDTYPE, e.g. 'CUSIP'.")
        .def_readonly("ticker", &ofxanalyzer::Security::ticker, "TICKER.")
        .def_readonly("name", &ofxanalyzer::Security::name, "SECNAME.")
        .def_readonly("line", &ofxanalyzer::Security::line, "Line of its start tag.")
        .def("__repr__",
             [](const ofxanalyzer::Security& s) { return Repr("Security", s.aggregate + " " + s.uniqueId, s.line); });

    py::class_<ofxanalyzer::Position>(module, "Position", "A position of an investment statement.")
        .def_readonly("aggregate", &ofxanalyzer::Position::aggregate, "'POSSTOCK', 'POSMF', ...")
        .def_readonly("unique_id", &ofxanalyzer::Position::uniqueId, "UNIQUEID of its security.")
        .def_readonly("position_type", &ofxanalyzer::Position::positionType, "POSTYPE: 'LONG' or 'SHORT'.")
        .def_property_readonly(
            "units", [](const ofxanalyzer::Position& p) { return DecimalOf(p.units); },
            "UNITS as a decimal.Decimal, or None.")
        .def_property_readonly(
            "unit_price", [](const ofxanalyzer::Position& p) { return DecimalOf(p.unitPrice); },
            "UNITPRICE as a decimal.Decimal, or None.")
        .def_property_readonly(
            "market_value", [](const ofxanalyzer::Position& p) { return DecimalOf(p.marketValue); },
            "MKTVAL as a decimal.Decimal, or None.")
        .def_readonly("statement", &ofxanalyzer::Position::statement,
                      "Index into Result.statements of the statement it lies in, or None.")
        .def_readonly("line", &ofxanalyzer::Position::line, "Line of its start tag.")
        .def("__repr__",
             [](const ofxanalyzer::Position& p) { return Repr("Position", p.aggregate + " " + p.uniqueId, p.line); });

    Py_SET_REFCNT(reinterpret_cast<PyObject*>(&resultType), 1);
    resultType.tp_name = "ofx_analyzer.Result";
    resultType.tp_basicsize = sizeof(ResultObject);
    resultType.tp_dealloc = &ResultDealloc;
    resultType.tp_repr = &ResultRepr;
    resultType.tp_flags = Py_TPFLAGS_DEFAULT;
    resultType.tp_doc = "What one analysis gives.";
    resultType.tp_weaklistoffset = offsetof(ResultObject, weakrefs);
    resultType.tp_getset = resultAttributes;
    if (PyType_Ready(&resultType) < 0) {
        throw py::error_already_set();
    }
    module.add_object("Result", py::reinterpret_borrow<py::object>(reinterpret_cast<PyObject*>(&resultType)));

    const py::object analyze = py::reinterpret_steal<py::object>(
        PyCFunction_NewEx(&analyzeDefinition, nullptr, module.attr("__name__").ptr()));
    if (!analyze) {
        throw py::error_already_set();
    }
    module.add_object("analyze", analyze);
    module.def("analyze_many", &AnalyzeMany, py::arg("sources"), py::kw_only(), py::arg("validate") = false,
               py::arg("select") = py::none(), py::arg("ignore") = py::none(),
               py::arg("write_parser_outputs") = false, py::arg("jobs") = 0,
               "Analyses many OFX files at once and returns their Results, in order.\n\n"
               "sources: an iterable of what analyze() takes, paths or bytes. jobs: how many\n"
               "files are analysed at once (0: as many as the processors). The other options\n"
               "are analyze()'s, for every file. The files are analysed on threads of the\n"
               "library's own, the lock of the interpreter released: for many small files\n"
               "this is faster than calling analyze() from Python threads. Ctrl-C stops\n"
               "the files not yet begun and raises KeyboardInterrupt.");
    module.def("check_ids", &ofxanalyzer::CheckIds, "Every check id an analysis can give.");
    module.attr("__version__") = ofxanalyzer::Version();
}
