// cptcom: turns a cptdraw script into a DOS program that makes the same
// driver calls through the far-call path (run it with cptdos).
#include <cctype>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "call_stream.h"
#include "command_line.h"
#include "cptdrv/script/script.h"
#include "dos_program.h"
#include "input_file.h"
#include "output_files.h"
#include "tool_main.h"

namespace {

using namespace cpt;

constexpr const char* kAbout =
    "Writes OUT, a DOS program that loads CPT9000.DRV, makes SCRIPT's calls and\n"
    "prints each result and out-value as cptdraw does. @state, @peek and @console\n"
    "are left out. OUT is a .COM while the calls fit in one, otherwise (and always\n"
    "when OUT ends in .EXE) an MZ .EXE that reads its calls from its own file, so\n"
    "a script may have any number of calls; DOS runs either by its contents.\n"
    "SCRIPT may be - for standard input, OUT - for standard output. Nothing is\n"
    "written when cptcom fails.\n";

bool names_exe(const std::string& path) {
    std::string ext = std::filesystem::path(path).extension().string();
    for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
    return ext == ".exe";
}

int run_cptcom(int argc, char** argv) {
    tools::CommandLine cli("cptcom", "[options] SCRIPT OUT", kAbout);
    cli.example("cptcom examples/05-schematic.cpt s.com && cptdos s.com", "a script as a DOS program, then run")
        .example("cptcom examples/09-shapes.cpt SHAPES.EXE", "an .EXE, as a script of any length needs");
    std::vector<std::string> operands;
    if (!cli.parse(argc, argv, operands)) return 0;
    if (operands.size() != 2)
        throw tools::UsageError("wants SCRIPT and OUT, got " + std::to_string(operands.size()) +
                                (operands.size() == 1 ? " operand" : " operands"));
    const std::string& script_path = operands[0];
    const std::string& out = operands[1];
    tools::OutputFiles files;
    files.input(script_path);
    std::ostream& program_file = files.add(out, tools::Content::Binary);

    std::vector<uint8_t> program;
    const std::string shown = tools::shown_name(script_path);
    try {
        const script::Script script = script::parse_script(tools::read_text_input(script_path), shown);
        const cptcom::CallStream calls = cptcom::encode_calls(script);
        program = cptcom::dos_program(calls, names_exe(out) ? cptcom::ProgramForm::Exe : cptcom::program_form(calls));
    } catch (const script::ScriptError& e) {
        std::cerr << e.what() << "\n";
        return tools::kExitBadInput;
    } catch (const cptcom::ProgramError& e) {
        std::cerr << shown << ":" << e.line() << ": " << e.what() << "\n";
        return tools::kExitBadInput;
    }
    program_file.write(reinterpret_cast<const char*>(program.data()), std::streamsize(program.size()));
    files.commit();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    return tools::run_tool("cptcom", [&] { return run_cptcom(argc, argv); });
}
