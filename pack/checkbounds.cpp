// Files the show reads from outside its folder: those one folder up the packages carry beside the
// show folder (a warning, so that the maker knows); those further up or named by an absolute path
// no package can carry (an error that says where to move them).
#include "pack/checking.h"

namespace pack {

namespace {

std::string fileName(const std::string& name)
{
    std::size_t slash = name.find_last_of("/\\");
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

std::string howToMoveIn(const std::string& name, const std::string& beside)
{
    return "move it into the show folder (as 'IMAGES/" + fileName(name) + "') or beside it (as '../" + beside +
           "') and name it so where it is named";
}

}  // namespace

void checkFolderBounds(Checking& checking, const std::string& name)
{
    NamePlace place = placeOfName(name);
    if (place.absolute) {
        addFinding(checking, Severity::Error, name,
                   "an absolute path: the packages carry no file named so; " + howToMoveIn(name, fileName(name)));
    } else if (place.foldersUp > kMostFoldersUp) {
        addFinding(checking, Severity::Error, name,
                   std::to_string(place.foldersUp) +
                       " folders above the show folder: the packages carry files at most one folder up, beside the "
                       "show folder; " + howToMoveIn(name, place.path));
    } else if (place.foldersUp > 0) {
        addFinding(checking, Severity::Warning, name,
                   "outside the show folder, one folder up: the packages carry it beside the show folder, where "
                   "this name finds it");
    }
}

}  // namespace pack
