// The checks pdfquormer-merge makes before a merge, and the request they come to.
#include "cli/merge_preparation.h"

#include <wx/filename.h>
#include <wx/intl.h>

#include <sys/stat.h>

#include "cli/password_file.h"
#include "core/posix_io.h"
#include "document/page_range.h"
#include "document/passwords.h"
#include "document/reinspection.h"
#include "merge/command_line.h"
#include "merge/result_judgement.h"

namespace
{
wxString Absolute(const wxString& path, const wxString& cwd)
{
    // A relative path is joined to cwd; an absolute one keeps its own root. Messages and the
    // request then carry full paths.
    wxFileName name(path);
    name.MakeAbsolute(cwd);
    return name.GetFullPath();
}

bool Stat(const wxString& path, struct stat* info)
{
    // Follows symbolic links, so a link and its target give the same device and inode. A link to
    // nothing counts as missing.
    return stat(FileNameBytes(path).c_str(), info) == 0;
}

/// Reads both passwords and judges them as the security dialog does; false with the
/// refusal in `into`.
bool ChooseSecurity(const MergeArguments& arguments, SecuritySettings* security, PreparedMerge* into)
{
    security->level = arguments.security;
    // No password file is read without encryption; ReadMergeArguments has already refused such
    // options at level none.
    if (!IsEncryptedLevel(security->level))
        return true;
    wxString error;
    // The open password is read first, and if that fails the second file is not touched, so one
    // error at most is reported. A file not named leaves its password unset.
    if ((!arguments.userPasswordFile.empty()
         && !ReadPasswordFile(arguments.userPasswordFile, &security->openPassword, &error))
        || (!arguments.ownerPasswordFile.empty()
            && !ReadPasswordFile(arguments.ownerPasswordFile, &security->permissionsPassword, &error)))
    {
        into->refusals.push_back(error);
        into->status = ExitRefused;
        return false;
    }
    security->permissions = PermissionsFromTicks(arguments.restrictions, security->level);

    // Judged only after both passwords are read, since the verdict depends on the pair and on the
    // level.
    const PasswordReview review =
        ReviewPasswords(security->level, security->openPassword, security->permissionsPassword);
    if (review.verdict == PasswordVerdict::Accepted)
        return true;
    if (review.verdict == PasswordVerdict::SameSignificantPart)
        // Nobody is there to agree: the open password must not lift the restrictions unasked.
        into->refusals.push_back(wxString::Format(
            _("Only the first %zu characters of a password count at this encryption level, and in those the open "
              "and the permissions password agree: the open password would also lift the restrictions. Choose "
              "other passwords, or --security aes256."),
            review.significantCharacters));
    else if (review.verdict == PasswordVerdict::BothEmpty)
        into->refusals.push_back(_("Encryption needs a password: give --user-password-file, "
                                   "--owner-password-file or both."));
    else
        into->refusals.push_back(PasswordReviewMessage(review));
    // Two empty passwords count as a usage error (2), because the message asks for options; the
    // other verdicts refuse the merge (1).
    into->status = review.verdict == PasswordVerdict::BothEmpty ? ExitUsage : ExitRefused;
    return false;
}

/// Ghostscript's executable and the room its arguments leave for the security switches.
bool CheckGhostscript(const Preferences& preferences, const SecuritySettings& security, PreparedMerge* into)
{
    // Each check runs only while no earlier one has refused, so one reason is reported: the
    // executable first, then the level against the arguments, then the place for the security
    // switches.
    wxString refusal;
    if (!wxFileName::FileExists(preferences.ghostscriptPath))
        refusal = preferences.ghostscriptPath.empty()
                      ? wxString(_("Ghostscript is not installed: install it, set GSPath in PDFQuormer.ini, or use "
                                   "--method copy."))
                      // TRANSLATORS: the Ghostscript path of the settings file
                      : wxString::Format(_("Ghostscript was not found at \"%s\": correct GSPath in PDFQuormer.ini, "
                                           "or use --method copy."),
                                         preferences.ghostscriptPath);
    else if (IsGhostscriptLevel(security.level))
        refusal = CompatibilityProblemMessage(CheckCompatibilityLevel(preferences.ghostscriptArgs, security.level));
    if (refusal.empty() && SecurityWithoutPlace(preferences.ghostscriptArgs, security))
        refusal = SecurityWithoutPlaceMessage();
    if (refusal.empty())
        return true;
    into->refusals.push_back(refusal);
    into->status = ExitRefused;
    return false;
}

/// The pages an input gives, or a refusal naming it; -1 when its page count is not known yet.
int ChosenPages(const wxString& path, const PageChoice& choice, const InputInspection& inspection, wxString* refusal)
{
    // An unknown count is no refusal: the range goes unchecked here and -1 is passed on.
    if (inspection.pages < 0)
        return -1;
    const PageRange range = ParsePageRange(choice.pages, inspection.pages);
    if (!range.IsValid())
    {
        *refusal = wxString::Format("\"%s\": %s", path, range.error);
        return -1;
    }
    return int(range.pages.size());
}
} // namespace

// Security and Ghostscript faults return at once, before any input is inspected. Faults of the
// output and the inputs are gathered, so that one run names them all.
PreparedMerge PrepareMerge(const MergeArguments& arguments, const Preferences& preferences, const wxString& cwd,
                           const std::function<bool()>& stop)
{
    PreparedMerge prepared;
    MergeRequest& request = prepared.request;
    // The command line wins over the stored preference, but only if --method was given.
    request.method = arguments.methodGiven ? arguments.method : preferences.mergeMethod;
    request.ghostscriptPath = preferences.ghostscriptPath;
    request.argsTemplate = preferences.ghostscriptArgs;
    // Either side can switch this on; the command line has no way to switch off a stored
    // preference. The same holds for padOddFiles.
    request.bookmarkEachFile = arguments.bookmarkEachFile || preferences.bookmarkEachFile;
    request.padOddFiles = arguments.padOddFiles || preferences.padOddFiles;
    // The question is answered by the command line itself: go on, with a warning.
    request.warnLossyRewrite = true;
    request.destination = Absolute(arguments.output, cwd);
    request.choices = arguments.choices;

    if (!ChooseSecurity(arguments, &request.security, &prepared))
        return prepared;
    if (request.method == MergeMethod::Ghostscript && !CheckGhostscript(preferences, request.security, &prepared))
        return prepared;

    struct stat output;
    // The structure is filled only when this is true, so later uses of it test outputExists first.
    // The --no-clobber check does not follow links, so it also keeps a link whose target is
    // missing.
    const bool outputExists = Stat(request.destination, &output);
    if (outputExists && S_ISDIR(output.st_mode))
        // TRANSLATORS: the output's full path
        prepared.refusals.push_back(
            wxString::Format(_("\"%s\" is a folder: name the merged document's file."), request.destination));
    else if (wxFileName::Exists(request.destination, wxFILE_EXISTS_ANY | wxFILE_EXISTS_NO_FOLLOW)
             && arguments.noClobber)
        prepared.refusals.push_back(
            wxString::Format(_("\"%s\" already exists, and --no-clobber keeps it."), request.destination));

    for (size_t i = 0; i < arguments.inputs.size(); ++i)
    {
        // The lists are shorter than the inputs on this return and the status is not set, so a
        // caller must look at stopped first, as MergeApp::Run does.
        if (stop())
        {
            prepared.stopped = true;
            return prepared;
        }
        const wxString path = Absolute(arguments.inputs[i], cwd);
        request.sources.Add(path);
        request.known.push_back(InspectFully(path));
        // Refers into the vector, so it holds only until the next input is pushed.
        const InputInspection& inspection = request.known.back();
        struct stat input;
        wxString refusal;
        // Judged for the method in use, so the method must be settled before this loop. Device and
        // inode are compared below instead of names, which finds the output behind a link or
        // another spelling of the path.
        const InputProblem problem = ProblemFor(inspection, request.method);
        if (problem != InputProblem::None)
            // The same words as the window's list of files that cannot be merged.
            refusal = wxString::Format(_("\"%s\" %s"), path, InputProblemText(problem));
        else if (outputExists && Stat(path, &input) && input.st_dev == output.st_dev && input.st_ino == output.st_ino)
            refusal = wxString::Format(_("\"%s\" is one of the inputs: the merged document cannot replace it."), path);
        // Relies on one choice per input, as ReadMergeArguments gives. A refused input still adds
        // -1, which keeps the page list in step with the sources.
        const int pages = refusal.empty() ? ChosenPages(path, request.choices[i], inspection, &refusal) : -1;
        prepared.pages.push_back(pages);
        if (!refusal.empty())
            prepared.refusals.push_back(refusal);
    }
    // Covers the output's refusals as well as the inputs'; without any, the status stays
    // ExitWritten and the request is complete.
    if (!prepared.refusals.empty())
        prepared.status = ExitRefused;
    return prepared;
}
