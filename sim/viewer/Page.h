// The viewer's page, compiled into the program from sim/viewer/page/.
#pragma once

namespace halodeck::viewer {

extern const char kPageHtml[];
extern const char kPageScript[];
extern const char kPageStyle[];

}  // namespace halodeck::viewer
