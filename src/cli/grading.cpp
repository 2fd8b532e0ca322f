#include "cli/grading.h"

#include "files/fileerror.h"
#include "files/programfile.h"

#include <QFile>

#include <algorithm>
#include <atomic>
#include <thread>

namespace velmora {

std::size_t ProgramGrade::passed() const
{
    return static_cast<std::size_t>(
        std::count_if(results.begin(), results.end(),
                      [](const auto &r) { return r.verdict == CaseVerdict::Passed; }));
}

Macchina loadProgram(const std::string &file)
{
    Macchina machine;
    machine.CompilaProgramma(LoadFromFile(QFile::decodeName(file.c_str())));
    return machine;
}

namespace {

ProgramGrade gradeOne(const std::vector<TestCase> &cases, const std::string &file,
                      std::uint64_t defaultLimit)
{
    ProgramGrade grade{file, std::nullopt, {}};
    try {
        const Macchina program = loadProgram(file);
        grade.results.reserve(cases.size());
        for (const auto &c : cases)
            grade.results.push_back(runCase(program, c, defaultLimit));
    } catch (const FileError &e) {
        grade.error = e.what();
    }
    return grade;
}

} // namespace

std::vector<ProgramGrade> gradePrograms(const std::vector<TestCase> &cases,
                                        const std::vector<std::string> &files,
                                        std::uint64_t defaultLimit, unsigned threads)
{
    std::vector<ProgramGrade> grades(files.size());
    std::atomic<std::size_t> next = 0;
    const auto work = [&] {
        for (std::size_t i = next++; i < files.size(); i = next++)
            grades[i] = gradeOne(cases, files[i], defaultLimit);
    };
    const std::size_t helpers = std::min<std::size_t>(std::max(threads, 1u), files.size());
    std::vector<std::jthread> pool;
    for (std::size_t t = 1; t < helpers; ++t)
        pool.emplace_back(work);
    work();
    pool.clear(); // joins, so every grade is written before it is returned
    return grades;
}

} // namespace velmora
