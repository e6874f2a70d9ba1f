// The syntax scan inside the build: a compiler plugin that runs the checks'
// queries (clang-query's own text: let, match, set and enable/disable output
// lines) over each unit's tree as the build compiles it, and writes what
// clang-query prints for them beside the object (<object>.scan). The scan
// then reads those instead of parsing every unit a second time, which was
// most of its cost.
//
// -fplugin=<this library> -fplugin-arg-vt_syntax_scan-query=<query file>
//
// The output's first line names the query's SHA-1, so a scan never reads
// what an older query found. A unit whose query cannot be read or parsed
// gets no output (the scan then runs clang-query on it), and the
// compilation goes on: the plugin never fails a build.
#include "clang/AST/ASTConsumer.h"
#include "clang/AST/ASTContext.h"
#include "clang/AST/ParentMapContext.h"
#include "clang/ASTMatchers/ASTMatchFinder.h"
#include "clang/ASTMatchers/Dynamic/Diagnostics.h"
#include "clang/ASTMatchers/Dynamic/Parser.h"
#include "clang/Basic/SourceManager.h"
#include "clang/Frontend/CompilerInstance.h"
#include "clang/Frontend/FrontendPluginRegistry.h"
#include "llvm/ADT/StringExtras.h"
#include "llvm/Support/FileSystem.h"
#include "llvm/Support/MemoryBuffer.h"
#include "llvm/Support/SHA1.h"
#include "llvm/Support/raw_ostream.h"

#include <memory>
#include <string>
#include <vector>

using namespace clang;
using namespace clang::ast_matchers;
using namespace clang::ast_matchers::dynamic;

namespace
{

// One match line of the query, with the output settings in force at it.
struct TMatchQuery {
    explicit TMatchQuery(DynTypedMatcher matcher) : Matcher(std::move(matcher)) {}
    DynTypedMatcher Matcher;
    bool Diag = true;
    bool Print = false;
    std::vector<BoundNodes> Found;
};

class TCollect : public MatchFinder::MatchCallback
{
public:
    explicit TCollect(TMatchQuery &query) : FQuery(query) {}
    void run(const MatchFinder::MatchResult &result) override
    {
        FQuery.Found.push_back(result.Nodes);
    }

private:
    TMatchQuery &FQuery;
};

// The query file read as clang-query reads it (its defaults: diagnostics
// output, the root bound as "root", the tree as it is); false with the
// reason when a line is not understood.
bool ReadQuery(StringRef text, std::vector<TMatchQuery> &queries, std::string &error)
{
    Parser::NamedValueMap named;
    bool diag = true, print = false, bindRoot = true;
    SmallVector<StringRef, 64> lines;
    text.split(lines, '\n', -1, false);
    for (StringRef line : lines) {
        line = line.trim();
        if (line.empty() || line.startswith("#"))
            continue;
        Diagnostics diagnostics;
        if (line.consume_front("match ")) {
            StringRef code = line;
            Optional<DynTypedMatcher> matcher =
                Parser::parseMatcherExpression(code, nullptr, &named, &diagnostics);
            if (!matcher) {
                error = diagnostics.toStringFull();
                return false;
            }
            TMatchQuery query(*matcher);
            if (bindRoot)
                if (Optional<DynTypedMatcher> bound = matcher->tryBind("root"))
                    query.Matcher = *bound;
            query.Diag = diag;
            query.Print = print;
            queries.push_back(std::move(query));
        } else if (line.consume_front("let ")) {
            const auto [name, code] = line.split(' ');
            StringRef rest = code;
            VariantValue value;
            if (!Parser::parseExpression(rest, nullptr, &named, &value, &diagnostics)) {
                error = diagnostics.toStringFull();
                return false;
            }
            named[name.str()] = value;
        } else if (line == "set output diag" || line == "set output print") {
            diag = line.endswith("diag");
            print = !diag;
        } else if (line == "enable output print" || line == "disable output print") {
            print = line.startswith("enable");
        } else if (line == "enable output diag" || line == "disable output diag") {
            diag = line.startswith("enable");
        } else if (line == "set bind-root true" || line == "set bind-root false") {
            bindRoot = line.endswith("true");
        } else if (line != "set traversal AsIs") {
            // Another traversal or output would print what this plugin
            // does not: clang-query reads such a unit.
            error = "not understood: " + line.str();
            return false;
        }
    }
    return true;
}

// What clang-query prints of a node's binding (its "diag" and "print"
// outputs; the source lines under a diagnostic are left out: no reader
// uses them).
void WriteMatches(const TMatchQuery &query, ASTContext &context, llvm::raw_ostream &out)
{
    const SourceManager &sources = context.getSourceManager();
    unsigned count = 0;
    for (const BoundNodes &nodes : query.Found) {
        out << "\nMatch #" << ++count << ":\n\n";
        for (const auto &[name, node] : nodes.getMap()) {
            if (query.Diag) {
                const clang::SourceRange range = node.getSourceRange();
                if (range.isValid()) {
                    const PresumedLoc at = sources.getPresumedLoc(range.getBegin());
                    if (at.isValid())
                        out << at.getFilename() << ':' << at.getLine() << ':' << at.getColumn()
                            << ": note: \"" << name << "\" binds here\n";
                }
            }
            if (query.Print) {
                out << "Binding for \"" << name << "\":\n";
                node.print(out, context.getPrintingPolicy());
                out << "\n";
            }
        }
    }
    out << count << (count == 1 ? " match.\n" : " matches.\n");
}

class TScanConsumer : public ASTConsumer
{
public:
    TScanConsumer(std::string queryFile, std::string outFile)
        : FQueryFile(std::move(queryFile)), FOutFile(std::move(outFile))
    {
    }

    void HandleTranslationUnit(ASTContext &context) override
    {
        // A stale output must never pass for this compilation's.
        llvm::sys::fs::remove(FOutFile);
        if (context.getDiagnostics().hasErrorOccurred())
            return;
        llvm::ErrorOr<std::unique_ptr<llvm::MemoryBuffer>> text =
            llvm::MemoryBuffer::getFile(FQueryFile);
        if (!text)
            return;
        std::vector<TMatchQuery> queries;
        std::string error;
        if (!ReadQuery((*text)->getBuffer(), queries, error)) {
            llvm::errs() << "syntax scan plugin: " << FQueryFile << ": " << error << "\n";
            return;
        }
        // One walk of the tree for every query.
        MatchFinder finder;
        std::vector<std::unique_ptr<TCollect>> collectors;
        for (TMatchQuery &query : queries) {
            collectors.push_back(std::make_unique<TCollect>(query));
            if (!finder.addDynamicMatcher(query.Matcher, collectors.back().get())) {
                llvm::errs() << "syntax scan plugin: " << FQueryFile
                             << ": not a valid top-level matcher\n";
                return;
            }
        }
        // Only what this unit made itself: its own declarations and the
        // templates' code it instantiated (a closure handed to a library's
        // template lands there). The precompiled header holds the standard
        // library and Qt alone, and walking the whole tree would read all of
        // it back, most of the plugin's cost, for nothing the queries keep.
        std::vector<Decl *> own(context.getTranslationUnitDecl()->noload_decls().begin(),
                                context.getTranslationUnitDecl()->noload_decls().end());
        own.insert(own.end(), FInstantiated.begin(), FInstantiated.end());
        context.setTraversalScope(own);
        context.getParentMapContext().setTraversalKind(TK_AsIs);
        finder.matchAST(context);

        const std::string part = FOutFile + ".part";
        {
            std::error_code failed;
            llvm::raw_fd_ostream out(part, failed, llvm::sys::fs::OF_Text);
            if (failed)
                return;
            out << "query sha1 " << llvm::toHex(llvm::SHA1::hash(llvm::arrayRefFromStringRef(
                                        (*text)->getBuffer())),
                                    true)
                << "\n";
            for (const TMatchQuery &query : queries)
                WriteMatches(query, context, out);
            out.close();
            if (out.has_error()) {
                out.clear_error();
                llvm::sys::fs::remove(part);
                return;
            }
        }
        llvm::sys::fs::rename(part, FOutFile);
    }

    void HandleCXXImplicitFunctionInstantiation(FunctionDecl *function) override
    {
        FInstantiated.push_back(function);
    }

private:
    const std::string FQueryFile;
    const std::string FOutFile;
    std::vector<Decl *> FInstantiated;
};

class TScanAction : public PluginASTAction
{
protected:
    std::unique_ptr<ASTConsumer> CreateASTConsumer(CompilerInstance &compiler, StringRef) override
    {
        const FrontendOptions &options = compiler.getFrontendOpts();
        // A precompiled header's compilation has no unit of its own.
        if (FQueryFile.empty() || options.OutputFile.empty() ||
            options.ProgramAction != frontend::EmitObj)
            return std::make_unique<ASTConsumer>();
        return std::make_unique<TScanConsumer>(FQueryFile, options.OutputFile + ".scan");
    }

    bool ParseArgs(const CompilerInstance &, const std::vector<std::string> &arguments) override
    {
        for (const std::string &argument : arguments)
            if (StringRef(argument).startswith("query="))
                FQueryFile = argument.substr(6);
        return true;
    }

    ActionType getActionType() override { return AddAfterMainAction; }

private:
    std::string FQueryFile;
};

} // namespace

static FrontendPluginRegistry::Add<TScanAction> ScanPlugin("vt_syntax_scan",
                                                          "the syntax scan's queries, in the build");
