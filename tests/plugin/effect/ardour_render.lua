-- Renders OV_FRAMES frames of an audio track that carries the plug-in at OV_PLUGIN into a float
-- WAV file in OV_SESSION_DIR/export, with the "None (Dummy)" backend: no sound card, no display.
local plugin_path = os.getenv("OV_PLUGIN")
local session_dir = os.getenv("OV_SESSION_DIR")
local frames = tonumber(os.getenv("OV_FRAMES"))
local preset = os.getenv("OV_EXPORT_PRESET")

AudioEngine:set_backend("None (Dummy)", "", "")
local s = create_session(session_dir, "render", 48000)
assert(s, "no session")

local found = nil
for p in ARDOUR.LuaAPI.list_plugins():iter() do
  if p.type == ARDOUR.PluginType.LXVST and p.path == plugin_path then found = p end
end
assert(found, "the plug-in is not in Ardour's list")

local tracks = Session:new_audio_track(1, 2, nil, 1, "Synth", ARDOUR.PresentationInfo.max_order,
                                       ARDOUR.TrackMode.Normal, true)
local track = tracks:front()
local proc = ARDOUR.LuaAPI.new_plugin(Session, found.unique_id, ARDOUR.PluginType.LXVST, "")
assert(not proc:isnil(), "the plug-in could not be made")
assert(track:add_processor_by_index(proc, 0, nil, true), "the plug-in could not be added")

local export = Session:simple_export()
export:set_name("render")
export:set_folder(session_dir .. "/export")
export:set_range(0, frames)
assert(export:set_preset(preset), "no export preset")
assert(export:run_export(), "the export failed")
print("OV_RENDER_DONE")
Session:save_state("")
close_session()
