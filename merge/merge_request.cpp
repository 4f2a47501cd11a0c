// Everything one merge needs, copied when it starts.
#include "merge/merge_request.h"

#include "document/page_range.h"

// Tells whether a page choice leaves its file as it is, and moves a request member by member, the
// constructor going through the assignment.
bool PageChoice::IsWholeFile() const
{
    // Full turns cancel out: 4 % 4 is 0 and counts as unturned, 5 % 4 is 1 and does not.
    return SelectsWholeFile(pages) && quarterTurns % 4 == 0;
}

MergeRequest::MergeRequest(MergeRequest&& other)
{
    *this = std::move(other);
}

// Each field is listed by hand: one added to the struct but not here would silently stay behind in
// `other`.
MergeRequest& MergeRequest::operator=(MergeRequest&& other)
{
    ghostscriptPath = std::move(other.ghostscriptPath);
    argsTemplate = std::move(other.argsTemplate);
    security = std::move(other.security);
    sources.swap(other.sources);
    // After the swap `other` holds this request's former paths; they are dropped here.
    other.sources.clear();
    destination = std::move(other.destination);
    bookmarkEachFile = other.bookmarkEachFile;
    method = other.method;
    warnLossyRewrite = other.warnLossyRewrite;
    choices = std::move(other.choices);
    padOddFiles = other.padOddFiles;
    known = std::move(other.known);
    return *this;
}
