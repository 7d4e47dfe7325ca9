// The Python module cptdrv: the Session facade, its display as a buffer that
// NumPy views without a copy, and script errors as cptdrv.ScriptError.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>
#include <pybind11/stl/filesystem.h>

#include <cptdrv/cptdrv.hpp>

#include <filesystem>
#include <string>
#include <vector>

namespace py = pybind11;

PYBIND11_MODULE(cptdrv, m) {
    m.doc() = "The CPT-9000 display driver on a simulated PC: run scripts, call entries, read the display.";
    m.attr("__version__") = cptdrv::version();

    // Raised with .line and .message; str() is "NAME:LINE: message".
    static py::exception<cptdrv::ScriptError> script_error(m, "ScriptError", PyExc_ValueError);
    py::register_exception_translator([](std::exception_ptr p) {
        try {
            if (p) std::rethrow_exception(p);
        } catch (const cptdrv::ScriptError& e) {
            const py::object type = script_error;
            py::object error = type(e.what());
            error.attr("line") = e.line();
            error.attr("message") = e.message();
            PyErr_SetObject(script_error.ptr(), error.ptr());
        }
    });

    py::class_<cptdrv::CallResult>(m, "CallResult", "What an entry left: ax, dx and each out-pointer's bytes.")
        .def_readonly("ax", &cptdrv::CallResult::ax)
        .def_readonly("dx", &cptdrv::CallResult::dx)
        .def_property_readonly("outs", [](const cptdrv::CallResult& r) {
            py::list outs;
            for (const std::vector<uint8_t>& o : r.outs)
                outs.append(py::bytes(reinterpret_cast<const char*>(o.data()), o.size()));
            return outs;
        });

    py::class_<cptdrv::Session>(m, "Session", py::buffer_protocol(),
                                "One simulated PC with the driver loaded into it and a host that calls it.")
        .def(py::init<>())
        .def("run", &cptdrv::Session::run, py::arg("text"), py::arg("name") = "<script>",
             "Runs script text as cptdraw does and returns what it printed; raises ScriptError.")
        .def(
            "call",
            [](cptdrv::Session& s, const std::string& name, py::args words) {
                std::vector<uint16_t> w;
                for (const py::handle& h : words) {
                    const long v = h.cast<long>();
                    if (v < -32768 || v > 65535)
                        throw py::value_error(name + ": " + std::to_string(v) + " is no 16-bit word");
                    w.push_back(uint16_t(v));
                }
                return s.call(name, w);
            },
            py::arg("name"), "Calls an entry by name with its word arguments; raises ValueError for a wrong call.")
        // A memoryview of the session itself, which thus stays alive while the view does.
        .def_property_readonly(
            "display", [](py::object self) { return py::memoryview(self); },
            "The 65,536 bytes of display memory, viewed in place (read only).")
        .def_buffer([](cptdrv::Session& s) {
            return py::buffer_info(const_cast<uint8_t*>(s.display().data()), 1,
                                   py::format_descriptor<uint8_t>::format(), 1, {py::ssize_t(s.display().size())},
                                   {py::ssize_t(1)}, true);
        })
        .def(
            "png",
            [](const cptdrv::Session& s, const std::filesystem::path& path, bool paper) { s.write_png(path, paper); },
            py::arg("path"), py::arg("paper") = false, "Writes the display as a 720 x 728 PNG (a str or a path).")
        .def(
            "pbm", [](const cptdrv::Session& s, const std::filesystem::path& path) { s.write_pbm(path); },
            py::arg("path"), "Writes the display as a binary PBM (a str or a path).");

    py::register_exception<std::invalid_argument>(m, "CallError", PyExc_ValueError);
}
