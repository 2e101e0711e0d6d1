"""The guide's prose claims, each held by a scene under docs/scenes and what the tool makes of it.

A sentence of docs/guide.md that the tool can show carries `<!-- checked: NAME -->`, and NAME is a
row of CLAIMS below: a function that runs the tool on its scene and returns what it found wrong,
in words. The functions live by the guide's parts: what Create builds, its messages and what the
rig does afterwards (guide_claims_rig), the controls (guide_claims_controls), the joints
(guide_claims_joints). A sentence no scene can show (installing, moving a layer by hand) carries
`<!-- not checked: why -->` instead. guide-facts.py fails when a marker names no claim, a claim is
cited nowhere, or a claim finds the tool saying something else.
"""
import guide_claims_controls as controls
import guide_claims_joints as joints
import guide_claims_rig as rig

CLAIMS = {
    "banner-rest-works": rig.claim_banner_rest_works,
    "chainrig-folder": rig.claim_chainrig_folder,
    "comp-name-example": rig.claim_comp_name_example,
    "comp-name-rule": rig.claim_comp_name_rule,
    "create-again": rig.claim_create_again,
    "elements-name": rig.claim_elements_name,
    "limit-counts-uprez": rig.claim_limit_counts_uprez,
    "linked-keeps-own": rig.claim_linked_keeps_own,
    "one-undo-step": rig.claim_one_undo_step,
    "others-left-alone": rig.claim_others_left_alone,
    "parented-rig-where-seen": rig.claim_parented_rig_where_seen,
    "path-layer-renamed": rig.claim_path_layer_renamed,
    "path-too-long-example": rig.claim_path_too_long_example,
    "points-at-keys": rig.claim_points_at_keys,
    "points-take-parent": rig.claim_points_take_parent,
    "precomp-size": rig.claim_precomp_size,
    "rename-back": rig.claim_rename_back,
    "renamed-reveal-stays": rig.claim_renamed_reveal_stays,
    "scene-keys": rig.claim_scene_keys,
    "segment-layers": rig.claim_segment_layers,
    "segments-start-at-first-key": rig.claim_segments_start_at_first_key,
    "stretches-straight": rig.claim_stretches_straight,
    "warning-changes-nothing": rig.claim_warning_changes_nothing,
    "width-follows": rig.claim_width_follows,
    "color-alpha-unused": controls.claim_color_alpha_unused,
    "controls-not-keyframed": controls.claim_controls_not_keyframed,
    "controls-shown": controls.claim_controls_shown,
    "ease-in-out-linear": controls.claim_ease_in_out_linear,
    "helix-palette": controls.claim_helix_palette,
    "motion-blur-solids": controls.claim_motion_blur_solids,
    "none-hidden-before-first-key": controls.claim_none_hidden_before_first_key,
    "none-whole-from-first-key": controls.claim_none_whole_from_first_key,
    "palette-mixes": controls.claim_palette_mixes,
    "palette-near-black": controls.claim_palette_near_black,
    "palette-pictures": controls.claim_palette_pictures,
    "reveal-follows-moved-key": controls.claim_reveal_follows_moved_key,
    "reveal-opens": controls.claim_reveal_opens,
    "theme-chosen-once": controls.claim_theme_chosen_once,
    "theme-gradient": controls.claim_theme_gradient,
    "theme-hue-shift": controls.claim_theme_hue_shift,
    "theme-random-new": controls.claim_theme_random_new,
    "theme-single": controls.claim_theme_single,
    "uprez-looks-same": controls.claim_uprez_looks_same,
    "closed-left-joint": joints.claim_closed_left_joint,
    "closed-no-joint": joints.claim_closed_no_joint,
    "joints-alike": joints.claim_joints_alike,
    "joints-close": joints.claim_joints_close,
    "no-pin-no-joint": joints.claim_no_pin_no_joint,
    "path-ends-square": joints.claim_path_ends_square,
    "ring": joints.claim_ring,
    "same-place-builds": joints.claim_same_place_builds,
    "same-place-fails": joints.claim_same_place_fails,
    "same-place-open-joint": joints.claim_same_place_open_joint,
    "steep-example": joints.claim_steep_example,
    "steep-flare": joints.claim_steep_flare,
    "steep-flat-clean": joints.claim_steep_flat_clean,
    "steep-reach": joints.claim_steep_reach,
    "steep-upright-cut": joints.claim_steep_upright_cut,
    "turn-vertical-folds": joints.claim_turn_vertical_folds,
    "upright-depth-with-height": joints.claim_upright_depth_with_height,
}


def problems(tool, cited):
    """What the claims cited in the guide find wrong, and the markers that name no claim."""
    found = [f"the guide cites the check {n!r}, which does not exist"
             for n in sorted(cited - set(CLAIMS))]
    found += [f"the check {n!r} is cited nowhere in the guide" for n in sorted(set(CLAIMS) - cited)]
    for name in sorted(cited & set(CLAIMS)):
        try:
            found += [f"{name}: {p}" for p in CLAIMS[name](tool)]
        except (RuntimeError, ValueError, KeyError, StopIteration, IndexError) as e:
            found.append(f"{name}: {e!r}")
    return found
