/*
 * Turns content JSON into scenes and templates by way of a compiled ContentTree. JsonScene
 * compiles on first use, from its file or from text in memory, and keeps the tree for later
 * builds. JsonTemplate is made from a tree that has already passed a trial build, and builds it
 * again for each instance. Failures travel up as an error string; the two build methods log it,
 * while the template loaders hand it to their caller.
 */
#include "platform/content/json_scene.h"

#include "platform/kernel/world.h"

namespace tr {

// label_ is read from file_, not from the moved parameter, so file_ must stay declared before
// label_ in the class.
JsonScene::JsonScene(std::filesystem::path file, std::string name,
                     std::shared_ptr<TemplateSource> templates)
    : file_(std::move(file)),
      label_(file_.string()),
      name_(std::move(name)),
      templates_(std::move(templates)) {}

// The document becomes text so that tree has a single compile path. The replace handler
// substitutes invalid UTF-8, where the default one would throw.
JsonScene::JsonScene(nlohmann::json doc, std::string file, std::string name,
                     std::shared_ptr<TemplateSource> templates)
    : label_(std::move(file)),
      name_(std::move(name)),
      templates_(std::move(templates)),
      text_(doc.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)),
      inMemory_(true) {}

// Starts from the file constructor with an empty path, then fills in the memory fields. Without
// inMemory_ set, tree would try to read that empty path.
std::shared_ptr<JsonScene> JsonScene::fromText(std::string text, std::string file, std::string name,
                                               std::shared_ptr<TemplateSource> templates) {
    auto scene =
        std::make_shared<JsonScene>(std::filesystem::path(), std::move(name), std::move(templates));
    scene->label_ = std::move(file);
    scene->text_ = std::move(text);
    scene->inMemory_ = true;
    return scene;
}

std::shared_ptr<const ContentTree> JsonScene::tree(World& world, std::string& error) const {
    // The kept tree counts only for the registry it was compiled against, compared by address; a
    // world with another registry causes a new compile. While it matches, the file is not read
    // again, so later edits to it go unnoticed.
    if (tree_ && &tree_->types() == &world.types()) return tree_;
    std::string read;
    if (!inMemory_ && !readContentText(file_, read, error)) return nullptr;
    auto tree = ContentTree::compileText(inMemory_ ? text_ : read, ContentKind::Scene, label_,
                                         name_, world.types(), error);
    // A failed compile is not remembered: the next call tries again, and a tree kept earlier
    // stays.
    if (tree) tree_ = tree;
    return tree;
}

bool JsonScene::build(World& world, std::vector<SceneObject*>& roots) const {
    std::string error;
    auto t = tree(world, error);
    if (!t || !t->build(world, templates_.get(), roots, error)) {
        world.log().error(error);
        return false;
    }
    return true;
}

bool JsonScene::check(World& world) const {
    std::vector<SceneObject*> roots;
    if (!build(world, roots)) return false;
    // The objects were built just to prove that the scene builds; the compiled tree remains in
    // tree_ for the real load.
    world.discardBuilt(roots);
    return true;
}

// The base class takes its name from `tree` before the member initialiser moves it away, so `tree`
// must not be null.
JsonTemplate::JsonTemplate(std::shared_ptr<const ContentTree> tree,
                           std::shared_ptr<TemplateSource> templates)
    : Template(tree->name()), tree_(std::move(tree)), templates_(std::move(templates)) {}

std::shared_ptr<JsonTemplate> JsonTemplate::load(World& world, nlohmann::json doc, std::string file,
                                                 std::string name,
                                                 std::shared_ptr<TemplateSource> templates,
                                                 std::string& error) {
    auto tree = ContentTree::compile(std::move(doc), ContentKind::Template, std::move(file),
                                     std::move(name), world.types(), error);
    return checked(world, std::move(tree), std::move(templates), error);
}

std::shared_ptr<JsonTemplate> JsonTemplate::loadText(World& world, std::string_view text,
                                                     std::string file, std::string name,
                                                     std::shared_ptr<TemplateSource> templates,
                                                     std::string& error) {
    auto tree = ContentTree::compileText(text, ContentKind::Template, std::move(file),
                                         std::move(name), world.types(), error);
    return checked(world, std::move(tree), std::move(templates), error);
}

std::shared_ptr<JsonTemplate> JsonTemplate::checked(World& world,
                                                    std::shared_ptr<const ContentTree> tree,
                                                    std::shared_ptr<TemplateSource> templates,
                                                    std::string& error) {
    // The compile step that returned null has been given `error` to fill, so nothing is added
    // here.
    if (!tree) return nullptr;
    std::vector<SceneObject*> roots;
    if (!tree->build(world, templates.get(), roots, error)) return nullptr;
    world.discardBuilt(roots);
    // Both pointers are moved only now, since the trial build above still needed them.
    return std::make_shared<JsonTemplate>(std::move(tree), std::move(templates));
}

SceneObject* JsonTemplate::build(World& world) const {
    std::vector<SceneObject*> roots;
    std::string error;
    if (!tree_->build(world, templates_.get(), roots, error)) {
        world.log().error(error);
        return nullptr;
    }
    // Hands back the first root; a successful build must have filled `roots`, as front() on an
    // empty vector is undefined.
    return roots.front();
}

}  // namespace tr
