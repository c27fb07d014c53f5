/*
 * Builds canned gRPC replies for Bilibili's search and video methods and registers them on the
 * fake server. The season search needs a handler that looks at the request; the other two replies
 * are fixed.
 */
#include "BiliReplies.h"

#include "bilibili/app/view/v1/view.pb.h"
#include "bilibili/polymer/app/search/v1/search.pb.h"
#include "clients/bilibili/core/BiliServices.h"

namespace rz::app::test {

namespace search = ::bilibili::polymer::app::search::v1;

void ServeBiliSeason(bilibili::test::FakeBiliServer& bili, const std::string& title, int id) {
    bili.On("POST", std::string("/") + bilibili::paths::GrpcSearchByType,
            [title, id](const httplib::Request& req, httplib::Response& res) {
                search::SearchByTypeRequest request;
                // Skips the gRPC frame's prefix, one flag byte and four length bytes, to reach the
                // message.
                request.ParseFromString(req.body.substr(5));
                search::SearchByTypeResponse reply;
                // Other search types get a reply without items, which is still a valid answer.
                if (request.type() == 7) {
                    auto* card = reply.add_items()->mutable_bangumi();
                    card->set_season_id(id);
                    card->set_title(title);
                }
                res.set_content(bilibili::BiliHttpClient::Frame(reply.SerializeAsString()), "application/grpc");
            });
}

void ServeNoBiliSearchResults(bilibili::test::FakeBiliServer& bili) {
    bili.OnGrpc(bilibili::paths::GrpcSearchByType, search::SearchByTypeResponse());
}

void ServeBiliVideo(bilibili::test::FakeBiliServer& bili, const BiliVideoPart& video) {
    ::bilibili::app::view::v1::ViewReply reply;
    reply.mutable_arc()->set_aid(video.Aid);
    reply.mutable_arc()->set_title(video.Title);
    auto* page = reply.add_pages()->mutable_page();
    page->set_cid(video.Cid);
    // Pages count from 1, and this is the only one.
    page->set_page(1);
    page->set_part(video.Part);
    page->set_duration(video.Duration);
    bili.OnGrpc(bilibili::paths::GrpcView, reply);
}

}  // namespace rz::app::test
