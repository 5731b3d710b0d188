// The Python package's way into the core, the module vessarin._vessarin. It calls the core
// as the WebAssembly module does, deciding and composing a run, so that a refusal keeps the
// refused word and field; and, for `python -m vessarin`, it writes a run as the terminal
// program does, through src/platform/posix/.
//
// Only CPython's limited API (3.9) is used, so that one wheel serves every later CPython.
// The words arrive as bytes: vessarin/__init__.py encodes a str word itself, since the call
// that would give a str's UTF-8 joined the limited API only in Python 3.10.
#define Py_LIMITED_API 0x03090000
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "front/charset.hpp"
#include "front/entry.hpp"
#include "platform/posix/console.hpp"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <span>

namespace {

// A run's record and its page, with the page in a Japanese set: some 30 KiB, which a
// thread's stack could take but a small one (threading.stack_size) might not.
struct Work {
    vessarin::RunRecord run;
    vessarin::Page page;
    vessarin::Page encoded;
};

struct FreeWork {
    void operator()(Work* work) const
    {
        work->~Work();
        std::free(work);
    }
};

using WorkPointer = std::unique_ptr<Work, FreeWork>;

// Allocated without the interpreter's lock, by the C library: the limited API of 3.9 has no
// allocator of Python's that may be called without it.
WorkPointer new_work()
{
    void* memory = std::malloc(sizeof(Work));
    return WorkPointer(memory == nullptr ? nullptr : new (memory) Work());
}

// The words of a list or tuple of bytes, as pointers into a tuple that holds them while
// the lock is released: a list could be changed by another thread meanwhile, a tuple and
// its bytes cannot. Returns false with an exception set.
struct Words {
    PyObject* tuple = nullptr;
    const char** pointers = nullptr;
    std::size_t count = 0;

    Words() = default;
    Words(const Words&) = delete;
    Words& operator=(const Words&) = delete;
    ~Words()
    {
        PyMem_Free(pointers);
        Py_XDECREF(tuple);
    }

    bool take(PyObject* words)
    {
        if (!PyList_Check(words) && !PyTuple_Check(words)) {
            PyErr_SetString(PyExc_TypeError, "the words must be a list or tuple of bytes");
            return false;
        }
        tuple = PySequence_Tuple(words);
        if (tuple == nullptr) {
            return false;
        }
        const Py_ssize_t size = PyTuple_Size(tuple);
        count = static_cast<std::size_t>(size);
        pointers = static_cast<const char**>(PyMem_Malloc((count + 1) * sizeof(const char*)));
        if (pointers == nullptr) {
            PyErr_NoMemory();
            return false;
        }
        for (Py_ssize_t i = 0; i < size; ++i) {
            PyObject* word = PyTuple_GetItem(tuple, i);
            char* bytes = nullptr;
            Py_ssize_t length = 0;
            if (!PyBytes_Check(word)) {
                PyErr_Format(PyExc_TypeError, "words[%zd] is not bytes", i);
                return false;
            }
            if (PyBytes_AsStringAndSize(word, &bytes, &length) < 0) {
                return false;
            }
            // The core reads a word up to its first NUL, as a process reads an argument.
            if (std::memchr(bytes, '\0', static_cast<std::size_t>(length)) != nullptr) {
                PyErr_Format(PyExc_ValueError, "words[%zd] holds a NUL byte, which no argument word can", i);
                return false;
            }
            pointers[i] = bytes;
        }
        return true;
    }

    std::span<const char* const> span() const { return {pointers, count}; }
};

bool charset_of(int number, vessarin::Charset& charset)
{
    switch (number) {
    case 0: charset = vessarin::Charset::utf8; return true;
    case 1: charset = vessarin::Charset::cp932; return true;
    case 2: charset = vessarin::Charset::euc_jp; return true;
    default:
        PyErr_SetString(PyExc_ValueError, "the character set is 0 (UTF-8), 1 (code page 932) or 2 (EUC-JP)");
        return false;
    }
}

void append_failure(vessarin::Page& page, int cause)
{
    page.clear();
    vessarin::append(page, "vessarin: ");
    vessarin::append(page, std::strerror(cause));
    vessarin::append(page, "\n");
}

// _run(words, charset) -> (status, stream, bytes, index, field)
//
// What the terminal program writes for the words (bytes without NUL) in a console of the
// character set (0 UTF-8, 1 code page 932, 2 EUC-JP): the exit status, 0 for standard
// output or 1 for standard error, and the bytes; and, for a refused command line, the
// refused word's index (-1 when no word is to blame) and field (0 for the word as a whole,
// then year, month, day, birth day, target day, surname and given name). A page that does
// not fit, or that the character set cannot hold, is status 2 and the terminal program's
// line naming the cause.
PyObject* run_words(PyObject* /*module*/, PyObject* arguments)
{
    PyObject* list = nullptr;
    int charset_number = 0;
    if (!PyArg_ParseTuple(arguments, "Oi:_run", &list, &charset_number)) {
        return nullptr;
    }
    vessarin::Charset charset{};
    Words words;
    if (!charset_of(charset_number, charset) || !words.take(list)) {
        return nullptr;
    }
    WorkPointer work;
    vessarin::Outcome outcome;
    int status = 0;
    const vessarin::Page* written = nullptr;
    Py_BEGIN_ALLOW_THREADS
    work = new_work();
    if (work) {
        vessarin::decide_run(words.span(), work->run);
        outcome = vessarin::compose_run(work->run, work->page);
        status = outcome.status;
        written = &work->page;
        if (work->page.overflowed) {
            append_failure(work->encoded, ENOBUFS);
            outcome.stream = vessarin::Stream::error;
            status = vessarin::EXIT_OUTPUT_FAILED;
            written = &work->encoded;
        } else if (charset != vessarin::Charset::utf8 && !outcome.json) {
            if (vessarin::encode(work->page, charset, work->encoded)) {
                written = &work->encoded;
            } else {
                const int cause = work->encoded.overflowed ? ENOBUFS : EILSEQ;
                append_failure(work->encoded, cause);
                outcome.stream = vessarin::Stream::error;
                status = vessarin::EXIT_OUTPUT_FAILED;
                written = &work->encoded;
            }
        }
    }
    Py_END_ALLOW_THREADS
    if (!work) {
        return PyErr_NoMemory();
    }
    const std::string_view bytes = written->text();
    return Py_BuildValue("(iiy#ii)", status, outcome.stream == vessarin::Stream::error ? 1 : 0, bytes.data(),
                         static_cast<Py_ssize_t>(bytes.size()), work->run.refusal.word,
                         static_cast<int>(work->run.refusal.field));
}

// _main(words) -> status
//
// The terminal program's run on its argument words (bytes, as the system gave them):
// the page written to file descriptor 1 in the locale's character set, or the usage text
// to 2, and the status that ends the run. Python ignores SIGPIPE, which kills the terminal
// program when its reader has gone; the signal gets its default action back first.
PyObject* main_words(PyObject* /*module*/, PyObject* arguments)
{
    PyObject* list = nullptr;
    if (!PyArg_ParseTuple(arguments, "O:_main", &list)) {
        return nullptr;
    }
    Words words;
    if (!words.take(list)) {
        return nullptr;
    }
    WorkPointer work;
    int status = 0;
    Py_BEGIN_ALLOW_THREADS
    std::signal(SIGPIPE, SIG_DFL);
    work = new_work();
    if (work) {
        vessarin::decide_run(words.span(), work->run);
        status = vessarin::write_outcome(work->page, vessarin::compose_run(work->run, work->page));
    }
    Py_END_ALLOW_THREADS
    if (!work) {
        return PyErr_NoMemory();
    }
    return PyLong_FromLong(status);
}

PyMethodDef methods[] = {
    {"_run", run_words, METH_VARARGS, "_run(words, charset) -> (status, stream, bytes, index, field)"},
    {"_main", main_words, METH_VARARGS, "_main(words) -> status: the terminal program's run"},
    {nullptr, nullptr, 0, nullptr},
};

PyModuleDef module = {
    PyModuleDef_HEAD_INIT, "vessarin._vessarin", "The core of vessarin, compiled in.", 0, methods,
    nullptr, nullptr, nullptr, nullptr,
};

} // namespace

// CPython finds a module's entry by this name, PyInit_ and the module's name, _vessarin.
PyMODINIT_FUNC PyInit__vessarin() // NOLINT(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp)
{
    return PyModule_Create(&module);
}
