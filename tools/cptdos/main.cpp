// cptdos: runs a DOS program (.COM or MZ .EXE) on an emulated 8086 PC whose
// DOS offers it the CPT-9000 driver, then writes what the display shows.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "call_observer.h"
#include "command_line.h"
#include "cptdrv/dos/console_input.h"
#include "cptdrv/dos/machine.h"
#include "cptdrv/host/driver_check.h"
#include "cptdrv/host/mz_image.h"
#include "data_file.h"
#include "device_options.h"
#include "display_outputs.h"
#include "drive_options.h"
#include "exit_status.h"
#include "expectation.h"
#include "input_file.h"
#include "live_run.h"
#include "output_files.h"
#include "pixel_watch.h"
#include "tool_main.h"
#include "viewer_page.h"

namespace {

using namespace cpt;

constexpr const char* kAbout =
    "Runs PROGRAM (.COM or MZ .EXE) on an emulated 8086 PC. Its DOS offers the\n"
    "driver as CPT9000.DRV; the driver's routines run whenever the program calls them.\n"
    "Options come before PROGRAM; what follows it is the program's command tail.\n"
    "A file option of - is standard output; the program's console then goes to\n"
    "standard error.\n";

constexpr const char* kDosHelp =
    "Drive C: is one host folder (--drive): DOS names (8.3, upper case), CON, NUL,\n"
    "AUX, PRN, COM1-4 and LPT1-3 devices in every folder, regular files and folders\n"
    "only, and nothing outside it. Handle 0 reads standard input when it is a file\n"
    "or a pipe. Video BIOS int 10h 00h-03h, 05h-0Ah, 0Eh, 0Fh, 11h-13h, 1Ah (the\n"
    "monochrome adapter); equipment int 11h and memory size int 12h, as the BIOS data\n"
    "area holds them; the adapter switch on int 15h, whose other functions answer\n"
    "carry set, AH 86h (not provided), as an 8086's BIOS does; int 28h (idle) and\n"
    "int 2Fh (nothing resident answers). Anything else stops the program.\n";

// A positive decimal number of seconds, at most a year.
double parse_seconds(const std::string& option, const std::string& text) {
    constexpr double kMaxSeconds = 365.0 * 24 * 3600;
    char* end = nullptr;
    const bool plain = !text.empty() && std::all_of(text.begin(), text.end(),
                                                    [](unsigned char c) { return std::isdigit(c) || c == '.'; });
    const double v = plain ? std::strtod(text.c_str(), &end) : 0;
    if (!plain || *end != 0 || !(v > 0) || v > kMaxSeconds)
        throw tools::UsageError(option + " wants a positive number of seconds, got '" + text + "'");
    return v;
}

std::string dos_path(const std::filesystem::path& program) {
    std::string name = program.filename().string();
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return "C:\\" + name;
}

int run_cptdos(int argc, char** argv, cptdos::ExitStatuses& statuses) {
    tools::CommandLine cli("cptdos", "[options] PROGRAM [ARGS...]", kAbout);
    std::string driver, record;
    cptdos::DriveOptions drive;
    cptdos::DeviceOptions devices;
    uint64_t max_instructions = dos::kDefaultMaxInstructions;
    double max_seconds = dos::kDefaultMaxSeconds;
    std::optional<uint16_t> dos_free;
    bool trace = false, limits_given = false;
    tools::DisplayOutputs pictures;
    tools::Expectation expectation;
    inspect::PixelWatch watch;
    std::string view;
    cli.value("--driver", "FILE", "the file offered as CPT9000.DRV (default: the one shipped\nbeside cptdos)", driver)
        .value("--max-instructions", "N",
               "stop the program after N instructions (default " + std::to_string(max_instructions) +
                   ");\neach repetition of a string instruction, and each byte\nor memory block a DOS "
                   "service handles, counts as one",
               [&](const std::string& v) {
                   max_instructions = tools::parse_count("--max-instructions", v, 1, UINT64_MAX);
                   limits_given = true;
               })
        .value("--max-seconds", "S",
               "stop the program after S seconds (default " + std::to_string(int(dos::kDefaultMaxSeconds)) + ")",
               [&](const std::string& v) {
                   max_seconds = parse_seconds("--max-seconds", v);
                   limits_given = true;
               })
        .value("--record", "FILE", "write every driver call as a cptdraw script line", record);
    drive.declare(cli);
    devices.declare(cli);
    pictures.declare(cli);
    window::LiveRun live;
    live.declare(cli);
    expectation.declare(cli);
    cli.value("--why", "X,Y",
              "list every driver call that changed the pixel at (X, Y), before\n"
              "and after, in which raster mode, then its final value (may be\n"
              "given again)",
              [&](const std::string& v) { watch.add(inspect::parse_pixel("--why", v)); })
        .value("--view", "OUT.html", "a page that steps through the program's driver calls (as cptview)", view);
    cli.flag("--trace", "describe each DOS, BIOS and adapter call on standard error", trace)
        .value("--dos-free", "PARAS",
               "make the largest free DOS block PARAS paragraphs once\nthe program has loaded the driver",
               [&](const std::string& v) { dos_free = uint16_t(tools::parse_count("--dos-free", v, 0, 0xFFFF)); })
        .options_before_operands()
        .epilogue(cptdos::dos_services_help() + kDosHelp + cptdos::kDevicesHelp + "\n" + cptdos::exit_status_help())
        .example("cptdos --png draw.png DRAW.EXE K", "run a program and write its final display as a PNG")
        .example("cptdos --window SCHED.COM", "use a program live in a window (Ctrl+F12 ends the run)")
        .example("cptdos --input session.txt --record calls.cpt --expect live.pbm SKETCH.COM",
                 "replay recorded keys and mouse, keep the driver calls, check the display");
    statuses.declare(cli);
    statuses.read_early(cli, argc, argv);
    std::vector<std::string> operands;
    if (!cli.parse(argc, argv, operands)) return 0;
    if (operands.empty()) throw tools::UsageError("no program given");
    const std::string program_file = operands[0];
    if (program_file == "-")
        throw tools::UsageError("PROGRAM cannot be standard input: the program's folder holds its files");
    const std::vector<std::string> program_args(operands.begin() + 1, operands.end());

    if (driver.empty()) {
        const std::optional<std::filesystem::path> shipped = tools::find_data_file(dos::kDriverFileName);
        if (!shipped)
            throw tools::InputError(dos::kDriverFileName,
                                    "not found beside cptdos nor in its data folder; name one with --driver");
        driver = shipped->string();
    }
    try {
        host::check_driver_image(tools::read_input(driver));
    } catch (const host::ImageError& e) {
        throw tools::InputError(driver, std::string("not a driver image: ") + e.what());
    }
    const std::filesystem::path program_path = std::filesystem::absolute(program_file);
    dos::DosFiles dos_files = drive.files(program_path, driver);
    dos_files.offer_program(dos_path(program_path), program_path);

    tools::OutputFiles files;
    for (const std::string& input : {program_file, driver}) files.input(input);
    std::ostream* record_out = record.empty() ? nullptr : &files.add(record);
    std::ostream* view_out = view.empty() ? nullptr : &files.add(view);
    pictures.open(files);
    expectation.open(files, pictures.paper());
    const std::vector<uint8_t> program = tools::read_input(program_file);

    dos::MachineOptions mo;
    mo.max_instructions = max_instructions;
    mo.max_seconds = max_seconds;
    mo.console = files.to_stdout() ? &std::cerr : &std::cout;
    mo.trace = trace ? &std::cerr : nullptr;
    mo.dos_free = dos_free;
    devices.apply(mo);
    live.prepare(mo, files, program_file, pictures.paper(), pictures.png_asked(), limits_given, devices.pace_given());
    dos::Machine machine(std::move(dos_files), mo);
    live.attach(machine);
    dos::RedirectedInput standard_input(0);
    if (!devices.input_is_stdin() && dos::standard_input_redirected()) machine.pc().redirect_input(&standard_input);
    cptdos::CallObserver observer(machine, record_out, watch.empty() ? nullptr : &watch, view_out,
                                  tools::shown_name(program_file));
    if (record_out || !watch.empty() || view_out) machine.set_listener(&observer);
    try {
        machine.load(program, dos_path(program_path), program_args);
    } catch (const dos::ProgramError& e) {
        throw tools::InputError(program_file, e.what());
    }

    const dos::Outcome outcome = machine.run();
    mo.console->flush();
    const bool ended_in_window = live.finish();
    int status = outcome.exit_code;
    if (ended_in_window) {
        std::cerr << "cptdos: " << program_file << ": the run was ended in the window\n";
        status = 0;
    } else if (!outcome.exited) {
        std::cerr << "cptdos: " << program_file << " stopped: " << outcome.message << "\n";
        status = statuses.stopped();
    }
    // The display at a stop is still what the program drew: it is written as well.
    pictures.write(machine.pc().memory().display(),
                   pictures.png_asked() ? live.shown(machine.pc()) : std::vector<uint8_t>{});
    watch.report(*mo.console, machine.pc().memory().display());
    if (watch.full()) {
        std::cerr << "cptdos: --why: " << watch.full_message() << "\n";
        status = statuses.failed();
    }
    if (const std::string cut = observer.finish_view(); !cut.empty()) {
        std::cerr << "cptdos: --view: " << cut << "\n";
        status = statuses.failed();
    }
    if (expectation.asked() && !expectation.check(machine.pc().memory().display(), *mo.console) && outcome.exited) {
        status = statuses.differs();
        std::cerr << "cptdos: the display differs from the reference: exit status " << status << ", not the program's "
                  << int(outcome.exit_code) << "\n";
    }
    files.commit();
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    cptdos::ExitStatuses statuses;
    return tools::run_tool(
        "cptdos", [&] { return run_cptdos(argc, argv, statuses); }, statuses.thrown());
}
